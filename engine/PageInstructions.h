#pragma once
// Page, cursor and search instructions: which page is read, reading its lines, finding words
// in them, and the cursor (the column where the next word search starts).

#include "engine/Dialect.h"

namespace sv {

class Interpreter;

class PageInstructions {
public:
    static void run(Interpreter& ip, Op op);
};

}  // namespace sv
