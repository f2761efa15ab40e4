#pragma once
// Test and benchmark support for the debit list: the settings a run reads, for a given working folder.
#include "core/Globals.h"
#include <QDir>

namespace bank::testing {

// The working folder with its REMESSA_BB folder, the organisation, the agreement codes with Banco do Brasil,
// the collecting bank 001 and the working year 2022 with its five debt years 2017 to 2021.
inline void ConfiguraListaDebitos(const QString& pasta)
{
    QDir(pasta).mkpath(QStringLiteral("REMESSA_BB"));
    core::DiretorioSistema = pasta;
    core::PastaRemessa = QStringLiteral("\\REMESSA_BB\\");
    core::NomePrefeitura = QStringLiteral("Prefeitura Municipal de São Padrão");
    core::ConvenioRcb800Codigo6 = QStringLiteral("123456");
    core::ConvenioRcb800Codigo4 = QStringLiteral("1234");
    core::ConvenioRcb800Codigo9 = QStringLiteral("123456789");
    core::CodigoBanco = QStringLiteral("001");
    core::ConvenioArrecadacao = QStringLiteral("9010");
    core::CodigoBeneficiario = QStringLiteral("000000");
    core::VencimentoAnoMesDia = false;
    core::AnoTrabalho = QStringLiteral("2022");
    core::AnoDivida1 = QStringLiteral("2017");
    core::AnoDivida2 = QStringLiteral("2018");
    core::AnoDivida3 = QStringLiteral("2019");
    core::AnoDivida4 = QStringLiteral("2020");
    core::AnoDivida5 = QStringLiteral("2021");
}

}  // namespace bank::testing
