// The coin amount typed by the user, on arbitrary text. Checked against an independent reading
// of the same rule: the text is a plain decimal number (only sign, digits, "," or ".", exponent)
// that strtod reads whole, finite and above zero, whose zorvit fit in 64 bits; the zorvit are
// the coins times 10^8 rounded to the nearest integer.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/bloco/quantia.h"
#include "exigir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace zorvan::bloco;
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    const auto r = LerQuantia(texto);

    bool soDecimal = !texto.empty();
    std::string t(texto);
    for (char& c : t) {
        if (c == ',') c = '.';
        if (std::string_view("+-0123456789.eE").find(c) == std::string_view::npos) soDecimal = false;
    }
    double lido = 0;
    bool aceitavel = false;
    if (soDecimal) {
        char* fim = nullptr;
        lido = std::strtod(t.c_str(), &fim);
        aceitavel = fim == t.c_str() + t.size() && std::isfinite(lido) && lido > 0 &&
                    std::round(lido * kZorvitPorZVX) < 18446744073709551616.0;
    }

    EXIGIR(r.ok() == aceitavel);
    if (!r.ok()) {
        EXIGIR(r.erro.Mensagem() == kErroQuantiaInvalida);
        EXIGIR(r.valor.moedas == 0 && r.valor.zorvit == 0);
        return 0;
    }
    EXIGIR(r.valor.moedas == lido);
    EXIGIR(std::fabs(static_cast<double>(r.valor.zorvit) - lido * kZorvitPorZVX) <= 0.5);
    return 0;
}
