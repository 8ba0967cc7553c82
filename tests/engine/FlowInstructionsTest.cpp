#include "EngineTestSupport.h"

namespace sv::test {
namespace {

using FlowInstructionsTest = EngineFixture;

TEST_F(FlowInstructionsTest, IfOperators) {
    struct Case { const char* a; const char* b; const char* line; bool runs; };
    const Case cases[] = {
        {"a", "a", "#IF#=#01#==#02#", true},
        {"a", "b", "#IF#=#01#==#02#", false},
        {"a", "A", "#IF#=#01#==#02#", false},        // case counts
        {"a", "a ", "#IF#=#01#==#02#", false},       // so does a trailing blank
        {"a", "b", "#IF#=#01#<>#02#", true},
        {"a", "a", "#IF#=#01#<>#02#", false},
        {"9", "10", "#IF#=#01#<<#02#", true},        // numeric order
        {"9", "10", "#IF#=#01#>>#02#", false},
        {"abc", "xyz", "#IF#=#01#<<#02#", false},    // both count as 0
        {"abc", "xyz", "#IF#=#01#>>#02#", false},
        {"12ab", "3", "#IF#=#01#>>#02#", true},
        {"1", "2", "#IF#=#01#==<<#02#", false},      // only "==" is applied
        {"1", "2", "#IF#=#01##02#<<", true},         // the operator may follow
        {"a", "a", "\t  #IF#=#01#==#02#", true},     // indented
        {"a", "a", "#if#=#01#==#02#", true},
        {"a", "a", "#IF#=#01#==#60#", false},        // no such variable: skipped
    };
    for (const Case& c : cases) {
        var(1) = c.a;
        var(2) = c.b;
        var(8) = var(9) = "";
        runSection({c.line, "#PUT#=ran#09", "x #endif# y", "#PUT#=after#08"});
        EXPECT_EQ(var(9), c.runs ? "ran" : "") << c.line << " " << c.a << "/" << c.b;
        EXPECT_EQ(var(8), "after") << c.line;
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FlowInstructionsTest, IfWithoutOperatorOrEnd) {
    var(1) = "x";
    var(2) = "y";
    // No operator: the lines run as ordinary lines.
    runSection({"#IF#=#01##02#", "#PUT#=ran#09", "#ENDIF#", "#PUT#=after#08"});
    EXPECT_EQ(var(9), "ran");
    EXPECT_EQ(var(8), "after");
    // No "#ENDIF#": a true body runs past the section's end marker to the last slot.
    var(8) = var(9) = "";
    runSection({"#IF#=#01#<>#02#", "#PUT#=a#09", "#ENDSEASON#", "#PUT#=past#08"});
    EXPECT_EQ(var(9), "a");
    EXPECT_EQ(var(8), "past");
    // A false one skips to the end: nothing else runs.
    var(8) = var(9) = "";
    runSection({"#IF#=#01#==#02#", "#PUT#=a#09", "#ENDSEASON#", "#PUT#=past#08"});
    EXPECT_EQ(var(9), "");
    EXPECT_EQ(var(8), "");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FlowInstructionsTest, NestedBlocksEndAtTheFirstEndIf) {
    var(1) = "a";
    var(2) = "b";
    runSection({"#IF#=#01#==#01#", "#IF#=#01#==#02#", "#PUT#=inner#03", "#ENDIF#",
                "#PUT#=between#04", "#ENDIF#", "#PUT#=after#05"});
    EXPECT_EQ(var(3), "");
    EXPECT_EQ(var(4), "between");  // the outer body ended with the inner one
    EXPECT_EQ(var(5), "after");
    var(3) = var(4) = "";
    runSection({"#IF#=#01#==#02#", "#IF#=#01#==#01#", "#PUT#=x#03", "#ENDIF#",
                "#PUT#=rest#04", "#ENDIF#"});
    EXPECT_EQ(var(3), "");
    EXPECT_EQ(var(4), "rest");  // the skip stopped at the first "#ENDIF#"
    // A loop inside a loop: the inner end ends the outer one; its rest runs once.
    var(6) = var(7) = "0";
    var(8) = "2";
    runSection({"#REPEAT#", "#COMPUTEVAR#=#06#=1", "#REPEAT#", "#COMPUTEVAR#=#07#=1",
                "#WHILE#=#07#<>#08#", "#PUT#=once#09", "#WHILE#=#01#==#02#"});
    EXPECT_EQ(var(6), "1");
    EXPECT_EQ(var(7), "2");
    EXPECT_EQ(var(9), "once");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FlowInstructionsTest, RepeatAndWhile) {
    var(1) = "0";
    var(2) = "3";
    runSection({"#REPEAT#", "#COMPUTEVAR#=#01#=1", "#WHILE#=#01#<>#02#", "#PUT#=done#03"});
    EXPECT_EQ(var(1), "3");
    EXPECT_EQ(var(3), "done");
    // "==": loops while equal.
    var(1) = "0";
    var(2) = "0";
    runSection({"#REPEAT#", "#COMPUTEVAR#=#01#=1", "#WHILE#=#01#==#02#"});
    EXPECT_EQ(var(1), "1");
    // Any other text between the references means "differ".
    var(1) = "0";
    var(2) = "2";
    runSection({"#REPEAT#", "#COMPUTEVAR#=#01#=1", "#WHILE#=#01# != #02#"});
    EXPECT_EQ(var(1), "2");
    // Without a "#WHILE#" the lines run once.
    var(1) = "0";
    runSection({"#REPEAT#", "#COMPUTEVAR#=#01#=1"});
    EXPECT_EQ(var(1), "1");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FlowInstructionsTest, WhileBeforeAnyLoopOnlyEnds) {
    var(1) = "a";
    var(2) = "b";
    setScript({"#SEASON#", "#COMPUTEVAR#=#05#=1", "#WHILE#=#01#<>#02#", "#ENDSEASON#"});
    st().scriptLines[0] = "#COMPUTEVAR#=#06#=1";
    engine->beginRun();
    engine->executeSection({"#SEASON#", "#ENDSEASON#"});
    EXPECT_EQ(var(5), "1");
    EXPECT_EQ(var(6), "");
    EXPECT_TRUE(st().loopExit);
}

TEST_F(FlowInstructionsTest, LoopReadingThePageEndsAtItsEnd) {
    setPage("l1\r\nl2\r\nl3\r\n");
    var(1) = "a";
    var(2) = "b";
    host.answers = {MessageAnswer::Cancel};
    runSection({"#REPEAT#", "#READNEXTLINE#", "#COMPUTEVAR#=#05#=1", "#WHILE#=#01#<>#02#",
                "#PUT#=after#06"});
    EXPECT_EQ(var(5), "3");
    EXPECT_EQ(var(6), "");  // Cancel ended the section as well
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(FlowInstructionsTest, GotoLabels) {
    runSection({"#GOTO#=end", "#PUT#=no#01", ":END", "#PUT#=after#02"});
    EXPECT_EQ(var(1), "");
    EXPECT_EQ(var(2), "after");
    // The first line holding ":" and the label wins, in another section too.
    var(1) = var(2) = "";
    runSection({"#GOTO#=end", "#PUT#=no#01", "#ENDSEASON#", "free :ending here",
                "#PUT#=yes#02", ":end", "#PUT#=also#03"});
    EXPECT_EQ(var(1), "");
    EXPECT_EQ(var(2), "yes");
    EXPECT_EQ(var(3), "also");
    // An empty label finds the first line with a colon.
    var(2) = "";
    runSection({"#GOTO#=", "#PUT#=no#01", "a:b", "#PUT#=yes#02"});
    EXPECT_EQ(var(2), "yes");
    // A jump ends a running loop and if-body.
    var(1) = "x";
    var(2) = "";
    runSection({"#REPEAT#", "#GOTO#=out", "#WHILE#=#01#==#01#", ":out", "#PUT#=left#02"});
    EXPECT_EQ(var(2), "left");
    var(2) = "";
    runSection({"#IF#=#01#==#01#", "#GOTO#=out", "#PUT#=no#03", "#ENDIF#", ":out",
                "#PUT#=left#02"});
    EXPECT_EQ(var(2), "left");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FlowInstructionsTest, MissingLabelIsCritical) {
    runSection({"#PUT#=a#01", "#GOTO#=end ", ":end", "#PUT#=b#02"});
    EXPECT_EQ(var(2), "");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "Error on Script Expression: The #GOTO# Instruction point to a label that "
              "didn't exist!Line : 3");
    host.messages.clear();
    host.ignoreNormal = true;
    runSection({"#GOTO#=nowhere", "#PUT#=b#02"});
    EXPECT_EQ(host.messages.size(), 1u);
    host.messages.clear();
    host.ignoreCritical = true;
    runSection({"#GOTO#=nowhere", "#PUT#=b#02"});
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(var(2), "");
}

TEST_F(FlowInstructionsTest, ConditionRightPage) {
    struct Case { const char* a; const char* b; const char* line; bool found; };
    const Case cases[] = {
        {"x", "x", "#CONDITIONRIGHTPAGE#=#01#==#02#", true},
        {"x", "y", "#CONDITIONRIGHTPAGE#=#01#==#02#", false},
        {"x", "y", "#CONDITIONRIGHTPAGE#=#01#<>#02#", true},
        {"x", "x", "#CONDITIONRIGHTPAGE#=#01##02#", false},
    };
    for (const Case& c : cases) {
        var(1) = c.a;
        var(2) = c.b;
        st().rightPageFound = !c.found;
        runLine(c.line);
        EXPECT_EQ(st().rightPageFound, c.found) << c.line;
    }
    // Run twice, the second result counts; an incomplete one keeps the value.
    var(1) = "x";
    var(2) = "x";
    runSection({"#CONDITIONRIGHTPAGE#=#01#==#02#", "#CONDITIONRIGHTPAGE#=#01#<>#02#"});
    EXPECT_FALSE(st().rightPageFound);
    st().rightPageFound = true;
    runLine("#CONDITIONRIGHTPAGE#=#01#");
    EXPECT_TRUE(st().rightPageFound);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].text.contains(
        "The #CONDITIONRIGHTPAGE# Instruction is not complete !"));
}

}  // namespace
}  // namespace sv::test
