#pragma once
// Variable and text instructions: literal and templated texts into variables, arithmetic on
// variables, cutting pieces of the page line, showing a variable, adding a candidate line.

#include "engine/Dialect.h"

namespace sv {

class Interpreter;

class TextInstructions {
public:
    static void run(Interpreter& ip, Op op);
};

}  // namespace sv
