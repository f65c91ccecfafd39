/*
 * Keeps the register list, with automatic editing off, and remembers the filter each listing used.
 */
#include "plan/records_session.h"

namespace ravelta {

RecordsSession::RecordsSession(QObject* parent) : QObject(parent) { records_.setAutoEdit(false); }

void RecordsSession::list(const RecordFilter& filter) {
  filter_ = filter;
  OpenRecordList(records_, filter_);
}

}  // namespace ravelta
