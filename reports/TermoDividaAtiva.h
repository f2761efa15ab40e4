#pragma once
#include "core/notices/CartaNotificacao.h"

// The term of inscription and the certificate of dívida ativa: per debtor of a range, its document (sheet,
// book and administrative process, the dates, the debtor, the legal basis typed by the clerk) and its open debts
// updated, with the infraction fine on every line. One report declared per tribute family; the two modes differ
// only in the title and the identification heading, which the dialog sets.
namespace reports {

// What the documents of a family differ in.
struct ModeloTermo {
    core::FonteNotificacao fonte;
    std::vector<core::CampoDevedor> devedor;
    bool devedorMonoespacado = false;
    core::ColunaVencimento vencimento = core::ColunaVencimento::Nenhuma;
    QString especie;        // "Espécie : Imóvel"
    QString multaInfracao;  // caption of the infraction fine's column
};

class TermoDividaAtiva : public core::CartaNotificacao {
public:
    TermoDividaAtiva(QWidget* owner, const ModeloTermo& modelo);

    // The infraction fine printed on every line, and the last administrative-process number used: the sheets
    // and processes of a run count from the next one.
    void defineValores(const fw::Money& multaInfracao, int ultimoNumeroProcesso);

    fw::report::Label* LPreenche_01;  // the title
    fw::report::Label* LPreenche_02;  // "Data da Inscrição : …"
    fw::report::Label* LPreenche_03;  // the identification heading
    fw::report::Label* LPreenche_04;  // "Data de Emissão : …"
    fw::report::Memo* QRMemo1;        // the legal basis

private:
    void montaIdentificacao(fw::report::Band& band, const QString& especie);
    void montaFundamento(fw::report::Band& band);
    void numeraFolha();

    fw::report::Label* LPreencheInterno_01;
    fw::report::Label* LPreencheInterno_02;
};

// Properties, their IPTU and IPTU agreement instalments; lateness to the 28th of this month in the year after the
// fifth debt year, the correction to the month before it, the expedient fee in force today.
class TFrm_TermoIPTU : public TermoDividaAtiva {
public:
    explicit TFrm_TermoIPTU(QWidget* owner = nullptr);
};

// The active TLF inscriptions of a range of taxpayers, with the notices' rule (lateness to today).
class TFrm_TermoTLF : public TermoDividaAtiva {
public:
    explicit TFrm_TermoTLF(QWidget* owner = nullptr);
};

// The ISSQN notices' debtors and rule (lateness to 30/04/2013).
class TFrm_TermoISSQN : public TermoDividaAtiva {
public:
    explicit TFrm_TermoISSQN(QWidget* owner = nullptr);
};

}  // namespace reports
