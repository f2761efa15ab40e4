#pragma once
#include "framework/money/Decimal.h"
#include "framework/ui/ValueEdit.h"
#include <QColor>
#include <QLineEdit>
#include <functional>

// Plain edits of the small dialogs that are not bound to a dataset: value edits with a display mask and the
// colour of editable fields (their dates are fw::ui::DateEdit; a read-only box is fw::ui::setReadOnlyBox).
namespace core {

inline const QColor CorCampoEditavel{0xA6, 0xCA, 0xF0};   // sky blue

void PintaCampo(QWidget* campo, const QColor& cor);

// Leaving `campo` with a text that `valido` refuses shows `mensagem` and puts the focus back in the field; not
// when the focus goes to `fechar` (the clerk is closing) or leaves the window.
void ExigeAoSair(QLineEdit* campo, std::function<bool(const QString&)> valido, const QString& mensagem,
                 QWidget* fechar);

// An edit of a number: typed plainly ("1234,56", "1.500"), shown through its display mask ("R$ ###,###,##0.00")
// when the focus leaves. A text that is not a number, has more decimals than the edit, or lies beyond what the
// column it feeds holds (an INTEGER without decimals, a NUMERIC(15,n) with n) is refused with a message: the edit
// keeps the text and the focus, and the value stays the last one read.
class EditValor : public fw::ui::ValueEdit {
    Q_OBJECT
public:
    EditValor(const QString& nome, const QString& mascara, int casas, QWidget* parent = nullptr);
    fw::Decimal valor() const { return valor_; }
    void setValor(const fw::Decimal& valor);
    // Reads what is typed and not yet read; false (focus kept) when it is refused.
    bool confirma();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool leTexto();
    void mostra();
    QString mascara_;
    int casas_;
    fw::Decimal valor_;
    bool editando_ = false;
    QString lidoPorUltimo_;  // the text last read, so Enter and the focus leaving read it once
    QString recusado_;       // the text last refused
};

}  // namespace core
