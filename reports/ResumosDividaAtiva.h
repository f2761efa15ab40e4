#pragma once
#include "core/reports/ListReport.h"

namespace reports {

// The open total of one year (:AANO) per tribute label; T1 sums it.
class TFrm_ResumoDividaAtiva : public core::ListReport {
public:
    explicit TFrm_ResumoDividaAtiva(QWidget* owner);
};

// The open total per revenue account and year, with the amount updated to today as if due on 31/12 of its year;
// T1 sums the amounts, T2 the updated ones. A declaration is the procedure that gives the rows:
//   FISCORA_REGISTER_DECLARED_REPORT(TFrm_ResumoDividaAtivaReceita, reports::ResumoDividaAtivaReceita, …)
class ResumoDividaAtivaReceita : public core::ListReport {
public:
    ResumoDividaAtivaReceita(QWidget* owner, const QString& procedimento);

    fw::report::Label* LAbertoAtual;
    Total* T2;

protected:
    // Refuses, before anything is previewed, a row whose year is no year, naming its code and year.
    void preencheCabecalho(const QVariantMap& parameters) override;
    void preencheLinha() override;
};

// "SP_DIVIDAATIVARECEITA(:AANO) A" and "SP_DIVIDAATIVARECEITAANOS(:ANO,:ANOI,:ANOF) A".
extern const QString kDividaAtivaReceita, kDividaAtivaReceitaAnos;

}  // namespace reports
