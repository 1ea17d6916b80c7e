// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// UTF-8 as text, a byte-order mark at the start included: QString::fromUtf8 would drop it, and a value
// may begin with one. Invalid bytes read as U+FFFD.
inline QString utf8Text(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}
