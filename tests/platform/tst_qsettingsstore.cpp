/*
 * Tests QSettingsStore against real files on disk, alone and under ModuleAlarms saving and loading
 * alarm records. Writes are checked by reading back through a fresh store or the raw file.
 * writeConf lays down hand-written files, which check that values with commas, quotes, escapes and
 * comments read as one text and survive writes to other sections. A zero file-size limit and a
 * directory where the file belongs make writes fail. The lock tests cover QSettings' lock file
 * left empty and the rules clearAbandonedLock uses to judge a lock's owner.
 */
#include "FakeTimeSource.h"
#include "alarms/ModuleAlarms.h"
#include "platform/QSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

// The store against a real settings file in a temporary configuration directory. QSettings fixes
// its directory once per process, so XDG_CONFIG_HOME is set before the first store is made and each
// test starts from an empty directory.
class TestQSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void writesThroughTheFile();
    void numberedKeysReadBackInWrittenOrder();
    void readsHandWrittenValueAsText_data();
    void readsHandWrittenValueAsText();
    void handWrittenEventsLoad();
    void handWrittenValuesSurviveWriteOfAnotherSection();
    void failedWriteReturnsFalseAndKeepsOldValues();
    void fileThatCannotBeWrittenReturnsFalse();
    void abandonedLockDoesNotHoldTheWrite();
    void judgesLockOwner_data();
    void judgesLockOwner();

private:
    // The temporary root of the configuration; each test works in the Quorvinet folder inside it.
    QTemporaryDir m_config;
    QString m_dir;
    // Set once in initTestCase to the id of a process that has already exited, which serves as a
    // lock owner that is gone.
    qint64 m_endedPid = 0;
    // Counts writeConf calls, so that each written file gets a different modification time.
    int m_writes = 0;

    QString confPath() const { return m_dir + QStringLiteral("/Quorvinet.conf"); }
    void writeConf(const QByteArray& text);
    QByteArray readConf() const;
};

void TestQSettingsStore::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    m_dir = m_config.path() + QStringLiteral("/Quorvinet");
    // Checks that the store's file lies in the temporary directory before any test writes, since
    // any other path would send every later write there.
    QCOMPARE(QSettingsStore().fileName(), confPath());

    // A process id that no running process has any more.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    // The id is read before waiting for the end, because QProcess reports 0 once the process is no
    // longer running.
    m_endedPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    QVERIFY(m_endedPid > 0);
}

void TestQSettingsStore::init()
{
    // removeRecursively also succeeds when the folder is missing, so the first test starts the
    // same way as the rest.
    QDir(m_dir).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir));
}

void TestQSettingsStore::writeConf(const QByteArray& text)
{
    QFile file(confPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    // Setting the time of each file an hour back plus the count of writes gives the third file,
    // for example, a time 3597 s in the past.
    QVERIFY(file.flush());
    // QSettings rereads a file it has seen only when its size or time changed; each test's file gets a
    // time of its own.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600 + ++m_writes),
                             QFileDevice::FileModificationTime));
}

// A file that is missing or cannot be opened reads as empty bytes.
QByteArray TestQSettingsStore::readConf() const
{
    QFile file(confPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestQSettingsStore::writesThroughTheFile()
{
    const QString cyrillic = QStringLiteral("07:30Y013 Позвонить маме, купить хлеб");
    {
        QSettingsStore store;
        QVERIFY(store.setValue("Options", "Left", "1200"));
        // The values hold commas, blanks at both ends and Cyrillic, and each must come back
        // exactly as given.
        QVERIFY(
            store.replaceSection("Alarms", {{"0", "07:30Y1111,3,5 Gym"}, {"1", cyrillic}, {"2", " a, b "}}));
    }
    // The first store is gone by now, so this new store reads what reached the file, not what the
    // first one kept in memory.
    QSettingsStore store;
    QCOMPARE(store.value("Options", "Left"), QStringLiteral("1200"));
    QCOMPARE(store.value("Options", "Missing"), QString());
    const SettingsPairs expected{{"0", "07:30Y1111,3,5 Gym"}, {"1", cyrillic}, {"2", " a, b "}};
    QCOMPARE(store.sectionValues("Alarms"), expected);

    QVERIFY(store.replaceSection("Alarms", {{"0", "23:00Y22015"}}));
    QCOMPARE(QSettingsStore().sectionValues("Alarms"), SettingsPairs({{"0", "23:00Y22015"}}));
    QVERIFY(store.deleteSection("Alarms"));
    QVERIFY(QSettingsStore().sectionValues("Alarms").isEmpty());
    // Deleting a section that no longer exists still reports success, and the Options section is
    // left as it was.
    QVERIFY(store.deleteSection("Alarms"));
    QCOMPARE(QSettingsStore().value("Options", "Left"), QStringLiteral("1200"));
}

void TestQSettingsStore::numberedKeysReadBackInWrittenOrder()
{
    // Twelve events of one minute: their order is the table's order, and "10" must not come before "2".
    FakeTimeSource clock;
    QStringList written;
    {
        QSettingsStore store;
        ModuleAlarms alarms(store, clock);
        for (int i = 0; i < 12; ++i) {
            AlarmRecord r;
            r.AlarmTime = QTime(7, 30);
            r.Action = 1;
            r.Text = QString::number(i);
            alarms.append(r);
            written << r.Text;
        }
        QVERIFY(alarms.SaveAlarms());
    }
    QSettingsStore store;
    ModuleAlarms alarms(store, clock);
    alarms.LoadAlarms();
    QStringList read;
    for (const AlarmRecord& r : alarms.table())
        read << r.Text;
    // All twelve records share one time, so only their keys fix the order; keys read back as text
    // would put "10" and "11" before "2".
    QCOMPARE(read, written);

    // Numbered keys come first by their number, so 9 comes before ten, and 010 comes before 10.
    // The keys b and x follow them, and the empty key "=5" is not returned.
    writeConf("[Alarms]\nx=1\n10=2\n9=3\n010=4\n=5\nb=6\n");
    QStringList keys;
    for (const auto& [key, value] : QSettingsStore().sectionValues("Alarms"))
        keys << key;
    QCOMPARE(keys, QStringList({"9", "010", "10", "b", "x"}));
}

void TestQSettingsStore::readsHandWrittenValueAsText_data()
{
    // Each row is one line of the Alarms section written by hand, paired with the text that the
    // store must return for it.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");

    QTest::newRow("days with commas") << QByteArray("0=07:30Y1111,3,5 Gym") << "07:30Y1111,3,5 Gym";
    QTest::newRow("blank after a comma") << QByteArray("0=07:30Y1101, 3 Gym") << "07:30Y1101, 3 Gym";
    QTest::newRow("commas in the text")
        << QByteArray("0=07:30Y010 Lunch,  then nap , ok") << "07:30Y010 Lunch,  then nap , ok";
    // Blanks around the key and the value are trimmed, text after " ;" is dropped as a comment,
    // and quotes are removed while the commas inside them stay.
    QTest::newRow("blanks around the value") << QByteArray("0 =   07:30Y010 a,b   ") << "07:30Y010 a,b";
    QTest::newRow("comment after the value") << QByteArray("0=07:30Y010 a,b ; later") << "07:30Y010 a,b";
    QTest::newRow("quoted part") << QByteArray("0=07:30Y010 \"quoted, part\", tail")
                                 << "07:30Y010 quoted, part, tail";
    QTest::newRow("escape") << QByteArray("0=07:30Y010 tab\\tand, comma") << "07:30Y010 tab\tand, comma";
    QTest::newRow("Cyrillic") << QByteArray("0=07:30Y010 Привет, мир")
                              << QStringLiteral("07:30Y010 Привет, мир");
    // Only the first line's value is checked, and the CR of its CRLF ending must not be left in
    // it.
    QTest::newRow("CRLF line ends") << QByteArray("0=07:30Y1111,3,5 Gym\r\n1=x") << "07:30Y1111,3,5 Gym";
    QTest::newRow("trailing comma") << QByteArray("0=07:30Y1101,") << "07:30Y1101,";
    QTest::newRow("no comma") << QByteArray("0=07:30Y010 Plain text") << "07:30Y010 Plain text";
    QTest::newRow("quoted by QSettings") << QByteArray("0=\"07:30Y1111,3,5 Gym\"") << "07:30Y1111,3,5 Gym";
}

void TestQSettingsStore::readsHandWrittenValueAsText()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, text);

    // The Options and Other sections also hold values with commas, and the Other row checks that a
    // value outside Alarms also reads as one text.
    writeConf("[Options]\nLeft=1, 2\n\n[Alarms]\n" + line + "\n\n[Other]\n0=a, b\n");
    QSettingsStore store;
    QCOMPARE(store.value("Alarms", "0"), text);
    QCOMPARE(store.sectionValues("Alarms").value(0), qMakePair(QStringLiteral("0"), text));
    QCOMPARE(store.value("Other", "0"), QStringLiteral("a, b"));
}

void TestQSettingsStore::handWrittenEventsLoad()
{
    writeConf("[Alarms]\n"
              "0=07:30Y1111,3,5 Gym\n"
              "1=08:00Y1101, 3 Bring keys, wallet\n"
              "gym=18:00Y2102,4 Pay rent\n");
    QSettingsStore store;
    FakeTimeSource clock;
    ModuleAlarms alarms(store, clock);
    alarms.LoadAlarms();

    QCOMPARE(alarms.count(), qint16(3));
    // "1111,3,5" gives the days 1, 3 and 5. In "1101, 3", the blank after the comma ends the day
    // list, so the day is 1 alone and "3 Bring keys, wallet" becomes the text.
    QCOMPARE(alarms.record(0).Days, QList<quint8>({1, 3, 5}));
    QCOMPARE(alarms.record(0).Text, QStringLiteral("Gym"));
    QCOMPARE(alarms.record(1).Days, QList<quint8>({1}));
    QCOMPARE(alarms.record(1).Text, QStringLiteral("3 Bring keys, wallet"));
    QCOMPARE(alarms.record(2).Days, QList<quint8>({2, 4}));
}

void TestQSettingsStore::handWrittenValuesSurviveWriteOfAnotherSection()
{
    // QSettings rewrites the whole file and would put back "07:30Y1111, 3, 5 Gym", which reads as the
    // days 1 and the text "3, 5 Gym".
    writeConf("[Alarms]\n0=07:30Y1111,3,5 Gym\n1=08:00Y1101, 3 Keys\n");
    // Writing Options makes the whole file be written again, and the Alarms lines must keep their
    // exact bytes through that.
    QVERIFY(QSettingsStore().setValue("Options", "Left", "120"));

    QVERIFY(readConf().contains("Left=120"));
    QSettingsStore store;
    const SettingsPairs expected{{"0", "07:30Y1111,3,5 Gym"}, {"1", "08:00Y1101, 3 Keys"}};
    QCOMPARE(store.sectionValues("Alarms"), expected);
}

void TestQSettingsStore::failedWriteReturnsFalseAndKeepsOldValues()
{
    writeConf("[Alarms]\n0=07:30Y010 old\n");
    const QByteArray old = readConf();
    QSettingsStore store;
    QCOMPARE(store.value("Alarms", "0"), QStringLiteral("07:30Y010 old"));

    // A full disk, as far as this process is concerned: no file may grow, whoever runs the test.
    rlimit saved{};
    // The old limit is saved because RLIMIT_FSIZE holds for the whole process and must be restored
    // for the tests that follow.
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit raises SIGXFSZ, whose default action ends the process; ignoring it
    // makes the write fail instead.
    const auto savedSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    full.rlim_cur = 0;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
    // The results are only stored here, because a failing QVERIFY returns at once and would skip
    // the restoring of the limit and the signal.
    const bool setWritten = store.setValue("Options", "Left", "5");
    const bool replaceWritten = store.replaceSection("Alarms", {{"0", "09:00Y010 new"}});
    const bool deleteWritten = store.deleteSection("Alarms");
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
    signal(SIGXFSZ, savedSignal);

    QVERIFY(!setWritten);
    QVERIFY(!replaceWritten);
    QVERIFY(!deleteWritten);
    QCOMPARE(readConf(), old);
    // The store's own view keeps the old values too: the Left it tried to set reads as empty.
    QCOMPARE(store.value("Alarms", "0"), QStringLiteral("07:30Y010 old"));
    QCOMPARE(store.value("Options", "Left"), QString());

    // The next write that succeeds does not bring the failed changes back.
    QVERIFY(store.setValue("Options", "Top", "7"));
    QSettingsStore reread;
    QCOMPARE(reread.value("Options", "Top"), QStringLiteral("7"));
    QCOMPARE(reread.value("Options", "Left"), QString());
    // The old alarm is still there, so neither the failed replace nor the failed delete was
    // applied by the later write.
    QCOMPARE(reread.sectionValues("Alarms"), SettingsPairs({{"0", "07:30Y010 old"}}));
}

void TestQSettingsStore::fileThatCannotBeWrittenReturnsFalse()
{
    // Root may write into any file, but nobody can put a file where a directory is.
    QVERIFY(QDir().mkpath(confPath()));
    QSettingsStore store;
    QVERIFY(!store.setValue("Options", "Left", "5"));
    QVERIFY(!store.replaceSection("Alarms", {{"0", "09:00Y010 new"}}));

    // Once the directory is gone, the same store object writes again.
    QVERIFY(QDir(confPath()).removeRecursively());
    QVERIFY(store.setValue("Options", "Top", "7"));
    QCOMPARE(QSettingsStore().value("Options", "Top"), QStringLiteral("7"));
}

void TestQSettingsStore::abandonedLockDoesNotHoldTheWrite()
{
    // What a process killed between making its lock and writing its id into it leaves behind. Left
    // there, it would keep QSettings waiting until it is half a minute old; the ctest timeout of this
    // test is below that.
    writeConf("[Options]\nLeft=1\n");
    // An empty lock file holds no owner id, which is what the comment above describes.
    QFile lock(confPath() + QStringLiteral(".lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.close();

    QSettingsStore store;
    QVERIFY(store.setValue("Options", "Left", "2"));
    // No lock file is left behind after the write.
    QVERIFY(!lock.exists());
    QCOMPARE(QSettingsStore().value("Options", "Left"), QStringLiteral("2"));
}

void TestQSettingsStore::judgesLockOwner_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("removed");

    // A lock's lines give the process id, the application name and the host name; the rows vary
    // each of them.
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray ended = QByteArray::number(m_endedPid);
    QTest::newRow("no lock") << false << QByteArray() << false;
    QTest::newRow("empty") << true << QByteArray() << true;
    QTest::newRow("no process id") << true << QByteArray("x\n") << true;
    QTest::newRow("process ended") << true << ended + "\nquorvinet\n" + host + "\n" << true;
    QTest::newRow("process running") << true << self + "\nquorvinet\n" + host + "\n" << false;
    QTest::newRow("process running, no machine") << true << self + "\n" << false;
    // A lock that names another host is kept, even though the process id is one that has ended on
    // this machine.
    QTest::newRow("other machine") << true << ended + "\nquorvinet\nanother-" + host + "\n" << false;
}

void TestQSettingsStore::judgesLockOwner()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(bool, removed);

    // A lock of its own, apart from the settings file's lock, so that judging it cannot block or
    // disturb a store.
    const QString path = m_dir + QStringLiteral("/probe.lock");
    if (exists) {
        QFile lock(path);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(content);
    }
    // The result says whether the file was removed; the file remains only when it existed and was
    // not removed.
    QCOMPARE(QSettingsStore::clearAbandonedLock(path), removed);
    QCOMPARE(QFile::exists(path), exists && !removed);
}

QTEST_GUILESS_MAIN(TestQSettingsStore)
#include "tst_qsettingsstore.moc"
