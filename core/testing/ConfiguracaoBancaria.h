#pragma once
#include "core/Globals.h"
#include <array>
#include <gtest/gtest.h>

namespace core::testing {

// The bank configuration of a test (bank "001", agreement 1234, beneficiary 123456, a Bradesco account),
// and the previous one put back when it goes, so tests stay independent.
class ConfiguracaoBancariaDeTeste {
public:
    ConfiguracaoBancariaDeTeste()
        : salvo_{CodigoBanco, ConvenioArrecadacao, CodigoBeneficiario, AgenciaBradesco, CarteiraBradesco, ContaBradesco,
                 DigitoContaBradesco},
          salvoAnoMesDia_(VencimentoAnoMesDia), salvoCaracteres_(CaracteresBarras)
    {
        CodigoBanco = "001";
        ConvenioArrecadacao = "1234";
        CodigoBeneficiario = "123456";
        AgenciaBradesco = "1234";
        CarteiraBradesco = "09";
        ContaBradesco = "0012345";
        DigitoContaBradesco = "7";
        VencimentoAnoMesDia = false;
        CaracteresBarras = {};
    }
    ~ConfiguracaoBancariaDeTeste()
    {
        CodigoBanco = salvo_[0];
        ConvenioArrecadacao = salvo_[1];
        CodigoBeneficiario = salvo_[2];
        AgenciaBradesco = salvo_[3];
        CarteiraBradesco = salvo_[4];
        ContaBradesco = salvo_[5];
        DigitoContaBradesco = salvo_[6];
        VencimentoAnoMesDia = salvoAnoMesDia_;
        CaracteresBarras = salvoCaracteres_;
    }
    ConfiguracaoBancariaDeTeste(const ConfiguracaoBancariaDeTeste&) = delete;
    ConfiguracaoBancariaDeTeste& operator=(const ConfiguracaoBancariaDeTeste&) = delete;

private:
    std::array<QString, 7> salvo_;
    bool salvoAnoMesDia_ = false;
    std::array<QString, 100> salvoCaracteres_;
};

class ConfiguracaoBancaria : public ::testing::Test {
private:
    ConfiguracaoBancariaDeTeste configuracao_;
};

}  // namespace core::testing
