#pragma once
// Tag cleaning on the variable selected by the check-variable instruction: tag stripping and
// the delete and substitution blocks kept in the script itself.

#include "engine/Dialect.h"

namespace sv {

class Interpreter;

class TagInstructions {
public:
    static void run(Interpreter& ip, Op op);
};

}  // namespace sv
