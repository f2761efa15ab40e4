#pragma once
// Test support for the choice dialogs: "..." pressed and, in the search that opens, a row found by typing.
#include "core/reports/EscolhaRelatorio.h"
#include "framework/forms/SearchDialog.h"
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace reports::testing {

// Presses "..." and, in the search, picks the row found by `procura` (none: closes the search without a pick).
inline void pesquisa(core::EscolhaRelatorio& dialogo, const QString& procura)
{
    QTimer::singleShot(0, &dialogo, [procura] {
        auto* search = qobject_cast<fw::forms::SearchDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(search, nullptr);
        if (!procura.isEmpty()) {
            search->Procura->setFocus();
            for (const QChar c : procura) {
                QKeyEvent tecla(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
                QApplication::sendEvent(search->Procura, &tecla);
            }
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(search->Procura, &enter);
        }
        if (search->isVisible()) search->reject();
    });
    dialogo.SpeedButton1Click();
}

// Types `texto` into `edit` key by key, as the clerk does.
inline void digita(QWidget* edit, const QString& texto)
{
    edit->setFocus();
    for (const QChar c : texto) {
        QKeyEvent tecla(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &tecla);
    }
}

}  // namespace reports::testing
