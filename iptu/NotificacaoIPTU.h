#pragma once
#include "core/Relogio.h"
#include "core/notices/CartaNotificacao.h"
#include <QDateTime>
#include <QStringList>

class QWidget;

// The IPTU notice: for each property with overdue unpaid IPTU or agreement instalments of the working year and
// the five years before it, the debts updated to the notice's reference date and the legal warning. Two texts,
// which differ only in what the owner is told to do.
namespace iptu {

enum class TextoNotificacao { Pagamento, Comparecimento };

// The paragraph of the property that follows "Usando das atribuições …", and the one that closes the notice.
QString PrimeiroParagrafo(TextoNotificacao texto, const QString& empresa);
QString SegundoParagrafo(const QString& empresa);
// The whole notice text, as HTML in a fixed-pitch face with its blanks kept.
QString TextoNotificacaoHtml(TextoNotificacao texto, const QString& empresa);

// The properties' notice on the debt letter, read through the IPTU family of the notices: the property's block,
// "HISTÓRICO" and the notice text, the debts updated to the reference date with the fee in force, their totals.
class TFrm_Notificacao_IPTU : public core::CartaNotificacao {
public:
    explicit TFrm_Notificacao_IPTU(QWidget* owner = nullptr) : TFrm_Notificacao_IPTU(TextoNotificacao::Pagamento, owner) {}

    // Prepares the notices of the properties from `imovel1` to `imovel2` (texts) with overdue debts of `anos`
    // (ANO6, ANO5 … ANO1), at the moment `agora`. False, with the clerk told what to register, when the organisation
    // row is missing: there is nothing to print. Throws fw::Error (database errors included).
    bool abre(const QString& imovel1, const QString& imovel2, const QStringList& anos);
    void mostra(QWidget* owner);

    // The moment of the print: what is overdue, the reference date and the fee in force. Today (core::Hoje) at
    // the workstation's time unless a test sets it.
    QDateTime agora{core::Hoje(), QTime::currentTime()};

    fw::report::RichText* Texto;

protected:
    TFrm_Notificacao_IPTU(TextoNotificacao texto, QWidget* owner);

private:
    TextoNotificacao texto_;
};

class TFrm_Notificacao_IPTU_02 : public TFrm_Notificacao_IPTU {
public:
    explicit TFrm_Notificacao_IPTU_02(QWidget* owner = nullptr)
        : TFrm_Notificacao_IPTU(TextoNotificacao::Comparecimento, owner) {}
};

// The notices of the properties from `inicio` to `fim` for the working year and the five debt years of the log-in.
void ImprimeNotificacaoIPTU(QWidget* owner, TextoNotificacao texto, const QString& inicio, const QString& fim);

}  // namespace iptu
