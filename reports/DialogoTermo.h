#pragma once
#include "core/notices/DialogoNotificacao.h"
#include "reports/TermoDividaAtiva.h"
#include <functional>

class QPlainTextEdit;
namespace core {
class EditValor;
}
namespace fw::ui {
class DateEdit;
}

// The dialog of the term of inscription (TipoRelatorio 1) and the certificate of dívida ativa (2): the range of
// debtors through a search, the date of inscription and issue, the infraction fine, the last administrative-process
// number used and the legal basis; "&Visualizar" previews one document per debtor of the range.
class DialogoTermo : public core::DialogoNotificacao {
public:
    using CriaTermo = std::function<std::unique_ptr<reports::TermoDividaAtiva>(QWidget* owner)>;
    DialogoTermo(QWidget* owner, const Textos& textos, CriaTermo cria);

    QLabel* Label7;
    fw::ui::DateEdit* DataEmissao;
    QLabel* Label4;
    core::EditValor* E_Valor;
    QLabel* Label6;
    QLineEdit* E_Valor2;
    QLabel* Label5;
    QPlainTextEdit* Memo1;

protected:
    std::unique_ptr<core::CartaNotificacao> criaNotificacao(QWidget* owner) override;
    void showEvent(QShowEvent* event) override;

private:
    CriaTermo cria_;
};

class TFrm_Termo_IPTU : public DialogoTermo {
public:
    explicit TFrm_Termo_IPTU(QWidget* owner = nullptr);
};

class TFrm_Termo_TLF : public DialogoTermo {
public:
    explicit TFrm_Termo_TLF(QWidget* owner = nullptr);
};

class TFrm_Termo_ISSQN : public DialogoTermo {
public:
    explicit TFrm_Termo_ISSQN(QWidget* owner = nullptr);
};
