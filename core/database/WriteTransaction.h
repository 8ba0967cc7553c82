#pragma once
// WriteTransaction: one write transaction on a connection around a check and the write it
// guards. It begins at once with the write lock (BEGIN IMMEDIATE), so no other connection or
// program writes between the check and the write; commit() ends it, and leaving the scope
// without commit() (an exception, or a check that found nothing to write) rolls it back.

#include "core/database/Connection.h"

namespace sv::db {

class WriteTransaction {
public:
    explicit WriteTransaction(Connection& connection) : connection_(connection) { connection_.beginTrans(); }
    ~WriteTransaction() {
        if (committed_ || !connection_.inTransaction()) return;
        try {
            connection_.rollbackTrans();
        } catch (...) {
            // The rollback of a failed write: the failure itself is what the caller hears of.
        }
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    void commit() {
        connection_.commitTrans();
        committed_ = true;
    }

private:
    Connection& connection_;
    bool committed_ = false;
};

}  // namespace sv::db
