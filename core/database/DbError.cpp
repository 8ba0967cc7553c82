#include "core/database/DbError.h"

namespace sv::db {

namespace {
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

sv::Error dbError(std::int64_t number, const char* className, const QString& description) {
    const std::string text =
        description.isEmpty() ? std::string(fixedDescription(number)) : description.toStdString();
    return sv::Error(number, text, sv::errorSource(className));
}

}  // namespace sv::db
