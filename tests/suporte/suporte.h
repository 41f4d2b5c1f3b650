#pragma once
// Shared test support: a temporary folder that owns the working folder and the variables that
// decide where files go, and a way to run a program with a given standard input.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorvan::teste {

// Creates a fresh folder, makes it the working folder and points HOME, XDG_CONFIG_HOME,
// FILESDIR and AppData into it (or unsets them); restores everything on destruction.
class PastaTemporaria {
public:
    PastaTemporaria();
    ~PastaTemporaria();
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;

    const std::filesystem::path& caminho() const { return raiz_; }
    // Sets (or with nullopt unsets) an environment variable until destruction.
    void definirAmbiente(const std::string& nome, const std::optional<std::string>& valor);

private:
    std::filesystem::path raiz_;
    std::filesystem::path anterior_;
    std::map<std::string, std::optional<std::string>> salvos_;
};

struct Saida {
    int codigo = -1;
    std::string out;
    std::string err;
};

// Runs the program with the arguments, writing `entrada` to its stdin; waits for it.
Saida Executar(const std::string& programa, const std::vector<std::string>& args, const std::string& entrada = "");

// zorvan-cli, built beside the tests.
inline Saida Cli(const std::vector<std::string>& args, const std::string& entrada = "") {
    return Executar(ZORVAN_CLI_BIN, args, entrada);
}

// n - s, with n the order of secp256k1, for the 64 hexadecimal characters of a signature's s:
// the high-S twin of a valid signature (same r), which the low-S rule must refuse.
std::string ComplementoS(const std::string& sHex);

std::string LerArquivo(const std::filesystem::path& p);
void EscreverArquivo(const std::filesystem::path& p, const std::string& conteudo);

// Peak memory of this process (Linux): ZerarPicoMemoria starts a new peak from what is resident
// now (writing 5 to clear_refs); MemoriaKiB reads a field of /proc/self/status ("VmHWM",
// "VmRSS") in KiB, -1 when it cannot.
bool ZerarPicoMemoria();
long MemoriaKiB(const char* campo);

}  // namespace zorvan::teste
