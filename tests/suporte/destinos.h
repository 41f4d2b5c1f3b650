#pragma once
// Destinations as a user types, pastes or picks them, and whether each is an address (a
// compressed point of secp256k1 in hexadecimal, either case). One table for the shared check
// and for every form that takes a destination.
#include <string>
#include <vector>

namespace zorvan::teste {

struct CasoDestino {
    const char* descricao;
    std::string texto;
    bool endereco;  // after the white space around it is removed
};

// An X of 64 'a' is on the curve; 64 'b' is not (x³ + 7 has no square root there).
inline const std::string kDestinoValido = "02" + std::string(64, 'a');

inline std::vector<CasoDestino> CasosDeDestino() {
    std::string mistas = "03";
    for (int i = 0; i < 32; ++i) mistas += "aA";
    // p, the field prime, and p + 1 (X = 1 mod p is on the curve: only a reader that reduces
    // X instead of refusing it would take it).
    const std::string primo = "fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffc2f";
    const std::string primoMaisUm = "fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffc30";
    return {
        {"minusculas", kDestinoValido, true},
        {"maiusculas", "02" + std::string(64, 'A'), true},
        {"mistas", mistas, true},
        {"espaco inseparavel em volta", "\u00a0" + kDestinoValido + "\u00a0", true},
        {"65 caracteres", kDestinoValido.substr(0, 65), false},
        {"67 caracteres", kDestinoValido + "a", false},
        {"nao hexadecimal", kDestinoValido.substr(0, 65) + "g", false},
        {"66 bytes, 65 caracteres", "02" + std::string(62, 'a') + "é", false},
        {"prefixo 04", "04" + std::string(64, 'a'), false},
        {"prefixo 00", "00" + std::string(64, 'a'), false},
        {"fora da curva", "02" + std::string(64, 'b'), false},
        {"X igual ao primo", "02" + primo, false},
        {"X acima do primo", "03" + primoMaisUm, false},
    };
}

}  // namespace zorvan::teste
