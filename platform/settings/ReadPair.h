// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

// A value known by a digest of its text instead of the text: what a writer needs to recognise a value it
// read, without holding a section of large messages a second time.
struct ValueDigest
{
    quint64 first = 0;
    quint64 second = 0;
    qsizetype size = 0;

    // Two independent 64-bit hashes and the length: values that differ give the same digest with a
    // chance far below that of a disk error.
    static ValueDigest of(QStringView value)
    {
        return {quint64(qHash(value, size_t(0x5157'6f72'7669'6e65))),
                quint64(qHash(value, size_t(0x2d74'6578'742d'3234))), value.size()};
    }
    friend bool operator==(const ValueDigest& a, const ValueDigest& b)
    {
        return a.first == b.first && a.second == b.second && a.size == b.size;
    }
    friend size_t qHash(const ValueDigest& digest, size_t seed = 0)
    {
        return qHashMulti(seed, digest.first, digest.size);
    }
};

// A key=value line of a section as it was read: its key and its value's digest.
struct ReadPair
{
    QString key;
    ValueDigest value;

    static ReadPair of(const QString& key, QStringView value) { return {key, ValueDigest::of(value)}; }
    friend bool operator==(const ReadPair& a, const ReadPair& b)
    {
        return a.key == b.key && a.value == b.value;
    }
};
