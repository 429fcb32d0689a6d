#include "shell/settings_check.h"

#include "platform/launcher.h"
#include "platform/settings.h"
#include "records/login.h"
#include "records/teacher_access.h"

#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <vector>

namespace
{

// A setting the program reads: what values it takes, and what it uses now, in words.
struct KnownSetting {
    QString key;                                      // section and name, as "records/mode"
    std::function<bool(const QVariant &)> understood; // none: any value is taken
    QString takes;
    std::function<QString()> inUse;
};

bool WholeNumberIn(const QVariant &value, int low, int high)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok && number >= low && number <= high;
}

const std::vector<KnownSetting> &KnownSettings()
{
    static const std::vector<KnownSetting> known = {
        {QStringLiteral("records/mode"),
         [](const QVariant &value) {
             return WholeNumberIn(value, pf::kRecordModeSingleComputer, pf::kRecordModeNetwork);
         },
         QStringLiteral("2 (single computer) or 3 (network)"),
         [] {
             return pf::RecordKeepingMode() == pf::kRecordModeNetwork
                        ? QStringLiteral("3, network record keeping")
                        : QStringLiteral("2, single-computer record keeping");
         }},
        {QStringLiteral("records/passwordOffset"),
         [](const QVariant &value) { return WholeNumberIn(value, 1, 127); },
         QStringLiteral("a whole number from 1 to 127"),
         [] { return QString::number(NetworkPasswordOffset()); }},
        {QLatin1String(kTeacherPasswordKey), nullptr, QString(),
         [] {
             return TeacherPasswordStateAsRead() == StoredTeacherPassword::None
                        ? QStringLiteral("no teacher password yet (the first teacher to open "
                                         "Manage Student Names or Manage Student Records "
                                         "chooses one)")
                        : QStringLiteral("the teacher password of the [records] section");
         }},
        {QStringLiteral("shell/documentationKey"),
         [](const QVariant &value) { return WholeNumberIn(value, 1, 255); },
         QStringLiteral("a character code from 1 to 255"),
         [] { return QString::number(pf::DocumentationKeyCode()); }},
        {QStringLiteral("shell/launcher"),
         [](const QVariant &) { return !SiblingLauncherPath().isEmpty(); },
         QStringLiteral("the name of a file in the folder above the program's"),
         [] {
             QString whyNot;
             const QString launcher = LauncherToStart(&whyNot);
             return launcher.isEmpty() ? QStringLiteral("no launcher will be started (") + whyNot +
                                             QStringLiteral("; File > Exit just ends the program)")
                                       : launcher;
         }},
        {QStringLiteral("benchmark/firstPaintMarker"), nullptr, QString(),
         [] {
             const QString marker =
                 pf::Settings().value(QStringLiteral("benchmark/firstPaintMarker")).toString();
             return marker.isEmpty() ? QStringLiteral("none") : marker;
         }},
    };
    return known;
}

QString SectionOf(const QString &key)
{
    const qsizetype slash = key.indexOf(u'/');
    return slash < 0 ? QString() : key.left(slash);
}

QString NameOf(const QString &key)
{
    return key.mid(key.indexOf(u'/') + 1);
}

// The known setting of exactly this key, or none.
const KnownSetting *KnownSettingOf(const QString &key)
{
    for (const KnownSetting &known : KnownSettings())
        if (key == known.key)
            return &known;
    return nullptr;
}

// Where a line stands, for the message.
QString InSection(const QString &section)
{
    return section.isEmpty() ? QStringLiteral(" outside any section")
                             : QStringLiteral(" in [") + section + u']';
}

// A text of the file as a message quotes it: a line of junk may be as long as the file.
QString Quoted(const QString &text)
{
    constexpr qsizetype kLongest = 80;
    return u'"' +
           (text.size() > kLongest ? text.left(kLongest - 3) + QStringLiteral("...") : text) + u'"';
}

// A setting as it was written: "mode=3" in [Records], "records/mode=3" outside any section.
QString AsWritten(const pf::SettingsCopy::Setting &setting)
{
    const QString text = setting.value.typeId() == QMetaType::QStringList
                             ? setting.value.toStringList().join(u',')
                             : setting.value.toString();
    const QString name =
        setting.section.isEmpty() ? setting.key : setting.key.mid(setting.section.size() + 1);
    return Quoted(name + u'=' + text) + InSection(setting.section);
}

// The known setting that a key not read as it stands was meant to be: the same key in other
// capitals, or the same name in another section or outside any.
const KnownSetting *MeantSetting(const QString &key)
{
    const QString written = QString(key).replace(u'\\', u'/');
    const QString name = written.mid(written.lastIndexOf(u'/') + 1);
    for (const KnownSetting &known : KnownSettings())
        if (written.compare(known.key, Qt::CaseInsensitive) == 0)
            return &known;
    for (const KnownSetting &known : KnownSettings())
        if (name.compare(NameOf(known.key), Qt::CaseInsensitive) == 0)
            return &known;
    return nullptr;
}

// The most faults one message names.
constexpr qsizetype kNamedAtMost = 12;

} // namespace

QString MistypedSettingsNotice()
{
    // The settings as the program read them at start: what is said is what is in use.
    const pf::SettingsCopy &written = pf::Settings();
    QStringList problems;
    for (const pf::SettingsCopy::Setting &setting : written.settings()) {
        if (problems.size() > kNamedAtMost)
            break; // enough to say that there are more
        if (const KnownSetting *exact = KnownSettingOf(setting.key)) {
            if (exact->understood && !exact->understood(setting.value))
                problems << AsWritten(setting) + QStringLiteral(": the program takes ") +
                                exact->takes + QStringLiteral(". In use: ") + exact->inUse() + u'.';
            continue;
        }
        if (const KnownSetting *meant = MeantSetting(setting.key))
            problems << AsWritten(setting) +
                            QStringLiteral(": not read, for the program reads this setting only "
                                           "as \"") +
                            NameOf(meant->key) + QStringLiteral("=\" in the [") +
                            SectionOf(meant->key) +
                            QStringLiteral("] section, written exactly so. In use: ") +
                            meant->inUse() + u'.';
    }
    // What a value that runs on takes in is lost without a word from the reader.
    for (const pf::SettingsCopy::Line &line : written.runsOn()) {
        if (problems.size() > kNamedAtMost)
            break;
        problems << Quoted(line.text) + InSection(line.section) +
                        QStringLiteral(": its value runs on over the line's end (it ends in a "
                                       "backslash, or opens a quote it never closes), so the "
                                       "lines after it are read as part of that value, not as "
                                       "settings.");
    }
    static const QRegularExpression notALetter(QStringLiteral("[^A-Za-z]"));
    for (const pf::SettingsCopy::Line &line : written.notSettings()) {
        if (problems.size() > kNamedAtMost)
            break;
        // A line that begins with a setting's name ("mode 3") was meant to be that setting.
        const QString name = line.text.section(notALetter, 0, 0);
        const KnownSetting *meant = name.isEmpty() ? nullptr : MeantSetting(name);
        problems << Quoted(line.text) + InSection(line.section) +
                        QStringLiteral(": not a setting (a setting is written name=value, and a "
                                       "comment begins with \";\"), so it is not read.") +
                        (meant ? QStringLiteral(" In use: ") + meant->inUse() + u'.' : QString());
    }
    if (problems.isEmpty())
        return QString();
    // A file of junk would make a message nobody could read (or lay out): the first faults are
    // named, and the rest after they are mended.
    if (problems.size() > kNamedAtMost) {
        problems.resize(kNamedAtMost);
        problems << QStringLiteral("More lines of the file are faulty than the %1 named here: mend "
                                   "these, and the next start names the rest.")
                        .arg(kNamedAtMost);
    }
    return QStringLiteral("The settings file\r\n") + pf::SettingsPath() +
           QStringLiteral("\r\nholds what the program does not understand:\r\n\r\n") +
           problems.join(QStringLiteral("\r\n\r\n")) +
           QStringLiteral("\r\n\r\nThe program goes on with the settings in use.");
}
