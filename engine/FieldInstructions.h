#pragma once
// The field writers: a variable's text, trimmed of spaces, into one result field of the host
// window, and the field's marker ticked. Which fields exist is the dialect's table.

#include "engine/Dialect.h"

namespace sv {

class Interpreter;

class FieldInstructions {
public:
    static void write(Interpreter& ip, const FieldWriterEntry& field);
};

}  // namespace sv
