// The typed coin amount, read once for the send form, the air-gapped form and the command line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/bloco/quantia.h"

namespace zorvan::bloco {
namespace {

TEST(Quantia, AceitaONumeroDecimalInteiroEConverteComMetadesParaLonge) {
    struct Caso {
        std::string texto;
        double moedas;
        std::uint64_t zorvit;
    } casos[] = {
        {"1.5", 1.5, 150000000},
        {"1,5", 1.5, 150000000},  // the comma is the decimal point
        {"10,5", 10.5, 1050000000},
        {"0.000000025", 0.000000025, 3},  // 2.5 zorvit: away from zero, not to even
        {"0.000000015", 0.000000015, 1},  // the double product is 1.4999999999999998: it decides
        {"0.123456785", 0.123456785, 12345679},
        {"0,0000000049", 0.0000000049, 0},  // positive: accepted, worth no zorvit
        {"4.9e-324", 4.9e-324, 0},          // the smallest double above zero
        {"+2e-8", 2e-8, 2},
        {"1.", 1.0, 100000000},
        {".5", 0.5, 50000000},
        {",25", 0.25, 25000000},
        {"00012", 12.0, 1200000000},
        {"1E2", 100.0, 10000000000},
        {"5e-1", 0.5, 50000000},
        {"1e+2", 100.0, 10000000000},
        {"21000000", 21000000.0, 2100000000000000},
        // The largest amount whose zorvit still fit in 64 bits (2^64 - 2048).
        {"184467440737.0955", 184467440737.0955, 18446744073709549568u},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        auto q = LerQuantia(c.texto);
        ASSERT_TRUE(q.ok()) << q.erro.Mensagem();
        EXPECT_EQ(q.valor.moedas, c.moedas);
        EXPECT_EQ(q.valor.zorvit, c.zorvit);
    }
}

TEST(Quantia, RecusaOQueNaoEhUmNumeroFinitoAcimaDeZeroComAMensagemDoFormulario) {
    const std::string casos[] = {
        "",
        " 1.5",
        "1.5 ",
        "\t1",
        "1\n",
        std::string("1\0", 2),  // nothing around the number
        "0",
        "0.0",
        "-0",
        "+0",
        "-1",
        "-0.5",
        "0e5",  // not above zero
        "NaN",
        "nan",
        "Inf",
        "inf",
        "+Inf",
        "-Inf",
        "infinity",
        "nan(1)",
        "1e400",               // beyond the largest double
        "1e-400",              // reads as zero
        "2e11",                // more zorvit than 64 bits hold
        "184467440737.09552",  // the next double after the largest accepted amount: exactly 2^64
        "0x10",
        "0x1p3",
        "1_000",
        "1 000",
        "1,5,0",
        "1.5.0",
        "1e",
        "1e+",
        "e5",
        ".",
        ",",
        "+",
        "-",
        "+-1",
        "--1",
        "++1",
        "1e5.5",
        "1.5ZVX",
        "abc",
        "\u0661",  // Arabic-Indic one: not an ASCII digit
    };
    for (const auto& texto : casos) {
        SCOPED_TRACE("'" + texto + "'");
        auto q = LerQuantia(texto);
        EXPECT_EQ(q.erro.Mensagem(), "Digite uma quantia válida maior que zero.");
        EXPECT_EQ(q.valor.zorvit, 0u);
    }
}

}  // namespace
}  // namespace zorvan::bloco
