#pragma once
// A recording host with scripted answers, a fake downloader that serves fixture pages, and a
// fixture that runs script lines over small page files in a temporary folder.

#include "engine/Dialect.h"
#include "engine/EngineHost.h"
#include "engine/Interpreter.h"
#include "engine/PageDownloader.h"
#include "engine/ScriptText.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <vector>

namespace sv::test {

class RecordingHost : public EngineHost {
public:
    bool ignoreNormal = false;
    bool ignoreCritical = false;
    std::deque<MessageAnswer> answers;  // answers in order; Retry (or Ok) when empty
    std::vector<EngineMessage> messages;
    int pumps = 0;
    int stopAfterPumps = -1;  // asks the run to stop once this many pumps happened
    QMap<QString, QString> fields;
    std::set<int> markers;
    QStringList candidates;
    QStringList shown;
    QString title;
    std::vector<bool> blinking;
    std::vector<bool> processing;

    bool ignoreNormalErrors() const override { return ignoreNormal; }
    bool ignoreCriticalErrors() const override { return ignoreCritical; }
    MessageAnswer ask(const EngineMessage& message) override {
        messages.push_back(message);
        if (answers.empty())
            return message.buttons == MessageButtons::Ok ? MessageAnswer::Ok
                                                         : MessageAnswer::Retry;
        const MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::vector<int> linesSeen;
    void pumpEvents() override { ++pumps; }
    void beforeLine(int slot, const QByteArray&) override { linesSeen.push_back(slot); }
    bool stopRequested() override { return stopAfterPumps >= 0 && pumps >= stopAfterPumps; }
    QString fieldText(const QString& field) const override { return fields.value(field); }
    void setFieldText(const QString& field, const QString& text) override {
        fields[field] = text;
    }
    void setMarker(int index) override { markers.insert(index); }
    void addCandidate(const QString& line) override { candidates << line; }
    void clearCandidates() override { candidates.clear(); }
    void showVariable(const QString& text) override { shown << text; }
    QString searchTitle() const override { return title; }
    void setStatusBlinking(bool on) override { blinking.push_back(on); }
    void setPageProcessing(bool on) override { processing.push_back(on); }

    QStringList texts() const {
        QStringList out;
        for (const EngineMessage& m : messages) out << m.text;
        return out;
    }
};

class FakeDownloader : public PageDownloader {
public:
    std::map<QByteArray, QByteArray> pages;  // address -> body; others fail
    std::vector<std::pair<QByteArray, QString>> calls;

    bool copyUrlToFile(const QByteArray& address, const QString& target) override {
        calls.emplace_back(address, target);
        if (address.isEmpty() || target.isEmpty()) return false;
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return true;
        auto it = pages.find(address);
        if (it == pages.end()) return true;
        file.write(it->second);
        return false;
    }
};

class EngineFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    RecordingHost host;
    FakeDownloader web;
    EngineLimits limits;
    const Dialect* dialect = &Dialect::sonavelle();
    std::unique_ptr<Interpreter> engine;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        engine = std::make_unique<Interpreter>(*dialect, host, web,
                                               EngineConfig{dir.path(), limits});
    }
    // Rebuilds the interpreter with other limits (the state starts anew).
    void setLimits(const EngineLimits& l) {
        limits = l;
        engine = std::make_unique<Interpreter>(*dialect, host, web,
                                               EngineConfig{dir.path(), limits});
    }
    // Rebuilds the interpreter for another dialect, with a fresh host (the state starts anew).
    void useDialect(const Dialect& d) {
        dialect = &d;
        host = RecordingHost();
        engine = std::make_unique<Interpreter>(*dialect, host, web,
                                               EngineConfig{dir.path(), limits});
    }
    EngineState& st() { return engine->state(); }
    QByteArray& var(int n) { return engine->state().vars[n]; }

    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray readFile(const QString& name) {
        QFile f(QDir(dir.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void setPage(const QByteArray& bytes) { writeFile(QStringLiteral("html1.txt"), bytes); }

    // Slot 0 is free text; `lines` go into slots 1, 2, ...
    void setScript(const QByteArrayList& lines) {
        std::vector<QByteArray> all{QByteArray("free first line")};
        for (const QByteArray& l : lines) all.push_back(l);
        engine->setScriptLines(std::move(all));
    }
    // Runs `body` as a section over the main page.
    void runSection(const QByteArrayList& body) {
        QByteArrayList lines{"#SEASON#"};
        lines += body;
        lines << "#ENDSEASON#";
        setScript(lines);
        engine->beginRun();
        engine->executeSection({"#SEASON#", "#ENDSEASON#"});
    }
    // Runs one line through the dispatcher at slot 1 (the page, if any, open as the main page).
    void runLine(const QByteArray& line) {
        setScript({line});
        engine->beginRun();
        st().scriptPos = 1;
        engine->dispatch();
    }
    void openMainPage() {
        engine->pages().open(EngineState::kMainPage,
                             QDir(dir.path()).filePath(QStringLiteral("html1.txt")));
    }
};

}  // namespace sv::test
