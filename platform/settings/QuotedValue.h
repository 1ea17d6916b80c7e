// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The quoted form of a value, as earlier versions of the program wrote it through QSettings: a value
// that starts with a double quote. Such a value is read the way QSettings read it, and the one text the
// plain form cannot carry (one with a carriage return) is still written in it, which those versions
// read too.
namespace QuotedValue {

// Reads `raw` as QSettings did: double quotes group, backslash escapes (\n, \t, \x41, \101, ...), a
// ";" outside quotes starts a comment, blanks at both ends are dropped unless quoted. Commas are kept
// as text: QSettings split such a value into a list, but every value the program keeps is one text.
QString decode(QByteArrayView raw);
// `text` in double quotes, with backslashes, quotes, line feeds and carriage returns escaped; decode()
// reads it back as `text`.
QByteArray encode(QStringView text);

} // namespace QuotedValue
