// The settings view's latency label, below the widgets.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cliente/desktop/fluxos/configuracoes.h"

namespace zorvan::fluxos {
namespace {

TEST(Configuracoes, TextoDoTesteDeConexao) {
    struct Caso {
        std::int64_t nanos;
        std::optional<std::string> erro;
        std::string texto;
    };
    const std::vector<Caso> casos = {
        {999'900'000, std::nullopt, "🟢 Conectado com sucesso! Latência: 999 ms"},  // fractions dropped
        {1'000'000, std::nullopt, "🟢 Conectado com sucesso! Latência: 1 ms"},
        {999'999, std::nullopt, "🟢 Conectado com sucesso! Latência: 0 ms"},
        {0, "status HTTP: 204", "❌ Falha na conexão: status HTTP: 204"},
        {5, "", "❌ Falha na conexão: "},  // a failure even with an empty text
    };
    for (const auto& c : casos) {
        Resultado<std::chrono::nanoseconds> teste{std::chrono::nanoseconds(c.nanos), {}};
        if (c.erro) teste.erro = Erro(*c.erro);
        EXPECT_EQ(TextoTesteConexao(teste), c.texto);
    }
}

}  // namespace
}  // namespace zorvan::fluxos
