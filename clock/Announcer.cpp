// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/Announcer.h"

#include "platform/sound/AlertSound.h"
#include "platform/widgets/FocusReturn.h"
#include "platform/widgets/MessageBox.h"
#include "scheduler/StyleIcon.h"

#include <QWidget>

const QString Announcer::Caption = QStringLiteral("Hey, sclerotic! :-)");

Announcer::Announcer(AlertSound& sound, QObject* parent)
    : QObject(parent)
    , m_sound(sound)
{}

Announcer::~Announcer() = default;

QWidget* Announcer::Form2()
{
    if (!m_form2) {
        m_form2 = std::make_unique<QWidget>();
        m_form2->setObjectName(QStringLiteral("Form2"));
        // Never shown, but once it owns a box it is among the program's windows that a reader lists.
        m_form2->setAccessibleName(QStringLiteral("Quorvinet announcements"));
    }
    return m_form2.get();
}

void Announcer::announce(const QList<Announcement>& announcements)
{
    if (m_unloaded)
        return;
    m_queue += announcements;
    if (m_showing)
        return; // the loop below, further up the stack, shows them when the open box is closed
    if (m_queue.isEmpty())
        return;
    m_showing = true;
    FocusReturn focusBack(m_focusHome);
    while (!m_queue.isEmpty() && !m_unloaded) {
        const Announcement next = m_queue.takeFirst();
        m_sound.play();
        MessageBox::show(Form2(), {Caption, next.text, iconOfStyle(next.msgStyle), QMessageBox::Ok, true});
    }
    m_showing = false;
}

void Announcer::unloadForm2()
{
    m_unloaded = true;
    m_queue.clear();
    // An open box belongs to Form2 and lives on the stack of announce(); Form2 goes with the
    // Announcer then.
    if (!m_showing)
        m_form2.reset();
}
