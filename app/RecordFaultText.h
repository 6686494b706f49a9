#pragma once

#include <QString>

namespace quarnix::app {

// Why a record was refused, in the game's language: the record reader words its reasons in English,
// the window says them in German too. A reason the table does not know stays as the reader said it.
QString recordFaultText(const QString& reason, int language);

} // namespace quarnix::app
