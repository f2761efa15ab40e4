#pragma once
#include "core/reports/EscolhaRelatorio.h"

// The period dialogs of one taxpayer, street, property or district part: the pick (or the typed parts), the period
// from 1 January of the working year to today, and the report of the kind set by the menu with UM (and DOIS … CINCO
// for a district) and the selection's period line.

// "Informe o Período do Contribuinte": the taxpayer's IPTU reports (kinds 1–3) and statements (4–26).
class TFrm_PorContribuinteDatas : public core::EscolhaRelatorio {
public:
    explicit TFrm_PorContribuinteDatas(QWidget* owner = nullptr);
    QLineEdit *LCodigo, *LNome, *LCPF, *LCNPJ;
};

// "Informe o Período do Logradouro": the street's IPTU reports (kinds 1–3).
class TFrm_PorLogradouroDatas : public core::EscolhaRelatorio {
public:
    explicit TFrm_PorLogradouroDatas(QWidget* owner = nullptr);
    QLineEdit *LCodigo, *LLogradouro, *LBairro;
};

// "Informe o Período do Imóvel": the property's IPTU reports (kinds 1–3) and its statement (kind 4).
class TFrm_PorImovelDatas : public core::EscolhaRelatorio {
public:
    explicit TFrm_PorImovelDatas(QWidget* owner = nullptr);
    QLineEdit *LImovel, *LCodigo, *LNome, *LLogradouro, *LNumero;

protected:
    TFrm_PorImovelDatas(QWidget* owner, const QString& nome, const QMap<int, Relatorio>& relatorios);
};

// The same dialog behind the hidden negative-certificate item: it checks the pick and both dates, refusing as its
// sibling does, and then prints nothing; it reads neither the kind nor the title.
class TFrm_PorImovelDatas2 : public TFrm_PorImovelDatas {
public:
    explicit TFrm_PorImovelDatas2(QWidget* owner = nullptr);

protected:
    void visualiza() override {}
};

// "Informe o Período do Distrito": the IPTU reports (kinds 1–3) of the properties of the typed district, sector,
// block, lot and unit; a part left empty selects every value.
class TFrm_PorDistritoDatas : public core::EscolhaRelatorio {
public:
    explicit TFrm_PorDistritoDatas(QWidget* owner = nullptr);
    QLineEdit *LDistrito, *LSetor, *LQuadra, *LLote, *LUnidade;
};
