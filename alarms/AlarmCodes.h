// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QtGlobal>

// Names for the one-digit codes of an AlarmRecord. The digits are what the stored form holds, so the
// values never change.

// AlarmRecord::Action: what the event does when it is due. Only Message is carried out; the others are
// kept, listed and stored as they were written.
namespace AlarmAction {
enum : quint8
{
    SoundFile = 0, // plays a sound file, the text naming it, as its list line says
    Message = 1,   // a message box with the text
    Restart = 2,   // labelled as restarting the computer
    ShutDown = 3,  // labelled as shutting the computer down
};
// Whether an event of this action has a text (stored after a blank); the others have none.
constexpr bool hasText(quint8 action)
{
    return action == SoundFile || action == Message;
}
} // namespace AlarmAction

// AlarmRecord::RepeatMode read as a number, which is also the index of the editor's recurrence list.
namespace AlarmRepeat {
enum : int
{
    EveryDay = 0,
    WeekDays = 1,
    MonthDays = 2,
};
inline QChar code(int repeat)
{
    return QChar(char16_t(u'0' + repeat));
}
} // namespace AlarmRepeat

// AlarmRecord::MsgStyle, also the index of the editor's style list. The loader accepts 4 and 5, which
// name no style.
namespace AlarmStyle {
enum : quint8
{
    Information = 0,
    Question = 1,
    Warning = 2,
    Error = 3,
    // The highest digit an event may be loaded with.
    HighestLoaded = 5,
};
}
