/*
 * Builds the sv::Error values that the database layer throws. dbError takes a number and falls
 * back on a fixed text when the caller gives no description. engineFailure adds the engine's own
 * message and, when the engine reports a damaged file, marks that file through Connection and
 * replaces the caller's number with kErrDamaged. Both only return the error, so the caller has to
 * throw it.
 */
#include "core/database/DbError.h"

#include "core/database/Connection.h"

#include <sqlite3.h>

namespace sv::db {

namespace {
// kErrSyntax, kErrDamaged and kErrProvider have no case here, so a caller raising one of them
// should pass its own description or the text is "Unspecified error".
const char* fixedDescription(std::int64_t number) {
    switch (number) {
    case kErrTypeMismatch: return "Type mismatch";
    case kErrInvalidUseOfNull: return "Invalid use of Null";
    case kErrInvalidArgument:
        return "Arguments are of the wrong type, are out of acceptable range, or are in conflict "
               "with one another.";
    case kErrNoCurrentRecord:
        return "Either BOF or EOF is True, or the current record has been deleted. Requested "
               "operation requires a current record.";
    case kErrNotUpdatable:
        return "Current Recordset does not support updating. This may be a limitation of the "
               "provider, or of the selected locktype.";
    case kErrItemNotFound:
        return "Item cannot be found in the collection corresponding to the requested name or "
               "ordinal.";
    case kErrObjectClosed: return "Operation is not allowed when the object is closed.";
    case kErrObjectOpen: return "Operation is not allowed when the object is open.";
    case kErrConnectionInvalid:
        return "The connection cannot be used to perform this operation. It is either closed or "
               "invalid in this context.";
    case kErrRowChanged:
        return "Row cannot be located for updating. Some values may have been changed since it "
               "was last read.";
    default: return "Unspecified error";
    }
}
}  // namespace

sv::Error engineFailure(sqlite3* db, std::int64_t number, const char* className, const QString& what) {
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : "no connection");
    // The mask reduces an extended result code to its primary one: 267 & 0xff is 11,
    // SQLITE_CORRUPT. Without a handle the code is SQLITE_OK, which leads to the ordinary error
    // below with "no connection" as its message.
    const int code = db ? (sqlite3_errcode(db) & 0xff) : SQLITE_OK;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
        const QString file = QString::fromUtf8(sqlite3_db_filename(db, "main"));
        Connection::markDamaged(file);
        return dbError(kErrDamaged, className,
                       QStringLiteral("The library file '%1' is damaged (%2). Nothing more is read from it or "
                                      "written to it: restore it from a copy, or open or create another library.")
                           .arg(file, message));
    }
    return dbError(number, className, what + QStringLiteral(": ") + message);
}

sv::Error dbError(std::int64_t number, const char* className, const QString& description) {
    const std::string text =
        description.isEmpty() ? std::string(fixedDescription(number)) : description.toStdString();
    return sv::Error(number, text, sv::errorSource(className));
}

}  // namespace sv::db
