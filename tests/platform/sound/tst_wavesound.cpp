// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/WaveSound.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

namespace {

// Writes the value as two little-endian bytes, the byte order of every number in a RIFF file; le32
// below does the same with four bytes.
QByteArray le16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Builds one RIFF chunk as a four-byte id, a 32-bit body size, the body, and one zero pad byte
// when the size is odd. For example, "abc" gets the size 3 and is followed by four bytes, because
// the size never counts the pad.
QByteArray chunk(const QByteArray& id, const QByteArray& body)
{
    QByteArray bytes = id + le32(body.size()) + body;
    if (body.size() % 2)
        bytes += '\0';
    return bytes;
}

// Builds a "fmt " chunk whose byte rate and block align are worked out from the other fields. For
// example, 2 channels at 44100 Hz with 16 bits give 176400 bytes a second and frames of 4 bytes.
QByteArray format(quint16 type, quint16 channels, quint32 rate, quint16 bits)
{
    return chunk("fmt ", le16(type) + le16(channels) + le32(rate) + le32(rate * channels * bits / 8) +
                             le16(channels * bits / 8) + le16(bits));
}

// The RIFF size counts the "WAVE" tag and the chunks, but not the eight bytes of "RIFF" and the
// size field itself.
QByteArray riff(const QByteArray& chunks)
{
    return "RIFF" + le32(4 + chunks.size()) + "WAVE" + chunks;
}

} // namespace

class TestWaveSound : public QObject
{
    Q_OBJECT
private slots:
    void readsTheBuiltInChime();
    void readsPcmFiles_data();
    void readsPcmFiles();
    void refusesWhatItCannotPlay_data();
    void refusesWhatItCannotPlay();
};

void TestWaveSound::readsTheBuiltInChime()
{
    // Reads the sound that ships in the source tree's resources, so this test follows any change
    // to that file's format or length.
    QFile file(QStringLiteral(QUORVINET_SOURCE_DIR "/resources/alert.wav"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<WaveSound> sound = WaveSound::parse(file.readAll());
    QVERIFY(sound);
    QCOMPARE(sound->channels, 1);
    QCOMPARE(sound->sampleRate, 22050);
    QCOMPARE(sound->bitsPerSample, 16);
    // 34838 bytes of mono 16-bit samples are 17419 frames, and at 22050 Hz that is about 0.79 s.
    QCOMPARE(sound->samples.size(), 34838); // 0.79 s
}

void TestWaveSound::readsPcmFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("samples");
    // Each row gives the built file, the channels and bits the parser must report, and the sample
    // bytes it must return.
    QTest::newRow("stereo 16 bit") << riff(format(1, 2, 44100, 16) + chunk("data", "abcdefgh")) << 2 << 16
                                   << QByteArray("abcdefgh");
    QTest::newRow("8 bit, odd data padded")
        << riff(format(1, 1, 8000, 8) + chunk("data", "abc")) << 1 << 8 << QByteArray("abc");
    QTest::newRow("other chunks passed over, odd one padded")
        << riff(chunk("LIST", "xyz") + format(1, 1, 8000, 16) + chunk("fact", "1234") + chunk("data", "abcd"))
        << 1 << 16 << QByteArray("abcd");
    // With 2 channels of 16 bits a frame is 4 bytes, so of the 6 data bytes only the one whole
    // frame, "abcd", is kept.
    QTest::newRow("a broken last frame dropped")
        << riff(format(1, 2, 8000, 16) + chunk("data", "abcdef")) << 2 << 16 << QByteArray("abcd");
}

void TestWaveSound::readsPcmFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(QByteArray, samples);
    const std::optional<WaveSound> sound = WaveSound::parse(file);
    QVERIFY(sound);
    QCOMPARE(sound->channels, channels);
    QCOMPARE(sound->bitsPerSample, bits);
    QCOMPARE(sound->samples, samples);
}

void TestWaveSound::refusesWhatItCannotPlay_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray pcm = format(1, 1, 22050, 16);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not RIFF") << QByteArray("RIFX") + le32(4) + "WAVE";
    QTest::newRow("no data chunk") << riff(pcm);
    // A data chunk met before any format chunk makes the row fail, even though a format chunk
    // follows it.
    QTest::newRow("data before format") << riff(chunk("data", "abcd") + pcm);
    // Format type 2 differs from the type 1 of every accepted row.
    QTest::newRow("compressed") << riff(format(2, 1, 22050, 4) + chunk("data", "abcd"));
    QTest::newRow("24 bit") << riff(format(1, 1, 22050, 24) + chunk("data", "abcdef"));
    QTest::newRow("no channels") << riff(format(1, 0, 22050, 16) + chunk("data", "abcd"));
    // Chopping three bytes leaves a data chunk that claims 8 bytes while only 5 follow.
    QTest::newRow("data cut short") << riff(pcm + chunk("data", "abcdefgh")).chopped(3);
    // The size field claims far more bytes than the buffer holds, and the row expects a refusal
    // instead of a read past the end.
    QTest::newRow("chunk size past the end") << riff(pcm) + "data" + le32(0xfffffff0u) + "abcd";
}

void TestWaveSound::refusesWhatItCannotPlay()
{
    QFETCH(QByteArray, file);
    QVERIFY(!WaveSound::parse(file));
}

QTEST_GUILESS_MAIN(TestWaveSound)
#include "tst_wavesound.moc"
