#pragma once
// The error numbers that the library database layer raises and that callers test. The numbers
// are the ones the windows have always compared against (3704 for an operation on a closed
// recordset, 94 for a Null read as text, ...); engine and file failures carry the generic
// provider number with the engine's own description.

#include "core/Error.h"

#include <QString>

struct sqlite3;

namespace sv::db {

enum DbErrorNumber : std::int64_t {
    kErrTypeMismatch = 13,              // a value that cannot be stored in the field's type
    kErrInvalidUseOfNull = 94,          // a Null value read as text
    kErrInvalidArgument = 3001,         // malformed argument (for example a Find criterion)
    kErrNoCurrentRecord = 3021,         // at EOF, or the current row was deleted
    kErrNotUpdatable = 3251,            // the recordset's query cannot be written back
    kErrItemNotFound = 3265,            // no field of that name or position
    kErrObjectClosed = 3704,            // operation on a recordset that is not open
    kErrObjectOpen = 3705,              // Open on a recordset that is already open
    kErrConnectionInvalid = 3709,       // the recordset's connection is missing or closed
    kErrRowChanged = -2147217864,       // the row to write back is no longer in the file
    kErrSyntax = -2147217900,           // the query text was refused by the engine
    kErrDamaged = 3049,                 // the library file is damaged (corrupt pages)
    kErrProvider = -2147467259,         // file or engine failure (open, write, constraint)
};

// Builds the error with its fixed description (or the given one) and the class as source.
sv::Error dbError(std::int64_t number, const char* className, const QString& description = {});

// The error of a failed engine call on db: `number` with "what: <engine message>", unless the
// engine found the file damaged. Then the file is marked damaged (Connection::isDamaged), so
// that every connection on it stops reading and writing, and the error is kErrDamaged with a
// text that names the file.
sv::Error engineFailure(sqlite3* db, std::int64_t number, const char* className, const QString& what);

}  // namespace sv::db
