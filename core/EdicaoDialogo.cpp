#include "core/EdicaoDialogo.h"
#include "core/Rotinas.h"
#include "framework/text/PtBr.h"
#include "framework/ui/DataControls.h"
#include "framework/ui/Messages.h"
#include <QFocusEvent>
#include <QApplication>
#include <QPointer>

namespace core {

namespace {

class FiltroSaida : public QObject {
public:
    FiltroSaida(QLineEdit* campo, std::function<bool(const QString&)> valido, const QString& mensagem, QWidget* fechar)
        : QObject(campo), campo_(campo), valido_(std::move(valido)), mensagem_(mensagem), fechar_(fechar)
    {
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == campo_ && evento->type() == QEvent::FocusOut && !recusando_ &&
            static_cast<QFocusEvent*>(evento)->reason() != Qt::ActiveWindowFocusReason &&
            QApplication::focusWidget() != fechar_ && !valido_(campo_->text())) {
            recusando_ = true;
            fw::Messages::inform(mensagem_);
            campo_->setFocus();
            recusando_ = false;
        }
        return false;
    }

private:
    QLineEdit* campo_;
    std::function<bool(const QString&)> valido_;
    QString mensagem_;
    QPointer<QWidget> fechar_;
    bool recusando_ = false;
};

}  // namespace

void ExigeAoSair(QLineEdit* campo, std::function<bool(const QString&)> valido, const QString& mensagem, QWidget* fechar)
{
    campo->installEventFilter(new FiltroSaida(campo, std::move(valido), mensagem, fechar));
}

void PintaCampo(QWidget* campo, const QColor& cor)
{
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, cor);
    campo->setPalette(p);
    campo->setAutoFillBackground(true);
}

EditValor::EditValor(const QString& nome, const QString& mascara, int casas, QWidget* parent)
    : ValueEdit(parent), mascara_(mascara), casas_(casas)
{
    setObjectName(nome);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (casas_ > 0) InstalaFiltroTeclaValor(this);
    else InstalaFiltroTeclaNumero(this);
    connect(this, &QLineEdit::editingFinished, this, [this] { leTexto(); });
    mostra();
}

void EditValor::setValor(const fw::Decimal& valor)
{
    valor_ = valor.rounded(casas_);
    recusado_.clear();
    if (editando_) {
        setText(fw::ptbr::formatNumber(valor_, casas_).remove(QLatin1Char('.')));
        lidoPorUltimo_ = text();
    } else {
        mostra();
    }
}

void EditValor::focusInEvent(QFocusEvent* event)
{
    if (!editando_) {
        editando_ = true;
        setText(fw::ptbr::formatNumber(valor_, casas_).remove(QLatin1Char('.')));
        lidoPorUltimo_ = text();
    }
    ValueEdit::focusInEvent(event);
}

void EditValor::focusOutEvent(QFocusEvent* event)
{
    const bool lido = leTexto();
    ValueEdit::focusOutEvent(event);
    if (!lido) {  // the refused text stays, to be mended, and so does the focus
        if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) setFocus();
        return;
    }
    editando_ = false;
    mostra();
}

bool EditValor::confirma()
{
    if (leTexto()) return true;
    setFocus();
    return false;
}

bool EditValor::leTexto()
{
    if (!editando_) return true;
    if (text() == lidoPorUltimo_) return text() != recusado_;  // read already: the clerk is told once
    lidoPorUltimo_ = text();
    recusado_.clear();
    if (text().trimmed().isEmpty()) {
        valor_ = fw::Decimal();
        return true;
    }
    const fw::ptbr::TypedNumber lido = fw::ptbr::readNumber(text(), casas_);
    // What the columns these edits feed hold: an INTEGER for a count, a NUMERIC(15,n) for an amount.
    const auto limite = casas_ == 0 ? fw::ptbr::NumberRange::ofInteger(4) : fw::ptbr::NumberRange::ofNumeric(15, casas_);
    const QString recusa = lido.value ? fw::ptbr::refusalOutside(*lido.value, limite) : lido.refusal;
    if (recusa.isEmpty()) {
        valor_ = *lido.value;
        return true;
    }
    recusado_ = text();
    const QString rotulo = fw::ui::labelOf(this);
    fw::Messages::inform(fw::ui::refusedText(rotulo.isEmpty() ? objectName() : rotulo, text().trimmed(), recusa));
    return false;
}

void EditValor::mostra()
{
    setText(fw::ptbr::formatMask(valor_, mascara_));
}

}  // namespace core
