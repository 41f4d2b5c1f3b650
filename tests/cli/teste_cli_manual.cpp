// The manual pages, in English and in Brazilian Portuguese, against the programs themselves:
// every command and option the programs take has its entry, and each page renders without a
// single warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "suporte/suporte.h"

namespace zorvan::teste {
namespace {

namespace fs = std::filesystem;

const char* const kIdiomas[] = {"", "pt_BR"};

fs::path pagina(const std::string& idioma, const std::string& programa) {
    return fs::path(ZORVAN_MAN) / idioma / (programa + ".1");
}

// The lines that head an entry (those after ".TP"), with roff's "\-" read as "-".
std::vector<std::string> entradas(const fs::path& p) {
    std::istringstream texto(LerArquivo(p));
    std::vector<std::string> titulos;
    bool proxima = false;
    for (std::string linha; std::getline(texto, linha);) {
        if (proxima) {
            for (std::size_t i; (i = linha.find("\\-")) != std::string::npos;) linha.erase(i, 1);
            titulos.push_back(linha + " ");
        }
        proxima = linha == ".TP";
    }
    return titulos;
}

bool temEntrada(const std::vector<std::string>& titulos, const std::string& nome) {
    for (const auto& t : titulos)
        for (std::size_t i = t.find(nome); i != std::string::npos; i = t.find(nome, i + 1)) {
            const bool inicio = i == 0 || t[i - 1] == ' ' || t[i - 1] == '"' || t[i - 1] == 'B' || t[i - 1] == ']';
            const char depois = t[i + nome.size()];
            if (inicio && (depois == ' ' || depois == '"' || depois == '\\' || depois == ',')) return true;
        }
    return false;
}

// The words of a program's help that begin an option line ("  --porta PORTA  ...").
std::vector<std::string> opcoesDaAjuda(const std::string& ajuda) {
    std::vector<std::string> opcoes;
    std::istringstream texto(ajuda);
    for (std::string linha; std::getline(texto, linha);) {
        if (linha.rfind("  -", 0) != 0) continue;
        std::istringstream palavras(linha);
        for (std::string p; palavras >> p && p[0] == '-';) {
            if (p.back() == ',') p.pop_back();
            opcoes.push_back(p);
        }
    }
    return opcoes;
}

TEST(Manual, CadaComandoDoCliTemEntrada) {
    std::vector<std::string> comandos;
    std::istringstream lista(Cli({"--help"}).out);
    for (std::string linha; std::getline(lista, linha);) {
        if (linha.rfind("  zorvan-cli ", 0) != 0) continue;
        comandos.push_back(linha.substr(13, linha.find(' ', 13) - 13));
    }
    ASSERT_GE(comandos.size(), 20u);
    const auto globais = opcoesDaAjuda(Cli({"--help"}).out);
    ASSERT_GE(globais.size(), 3u);
    for (const char* idioma : kIdiomas) {
        SCOPED_TRACE(idioma);
        const auto titulos = entradas(pagina(idioma, "zorvan-cli"));
        for (const auto& c : comandos) EXPECT_TRUE(temEntrada(titulos, c)) << c;
        for (const auto& o : globais) EXPECT_TRUE(temEntrada(titulos, o)) << o;
    }
}

TEST(Manual, CadaOpcaoDoNoEDaCarteiraTemEntrada) {
    const auto doNo = opcoesDaAjuda(Executar(ZORVAN_NODE_BIN, {"--help"}).out);
    ASSERT_GE(doNo.size(), 10u);
    for (const char* idioma : kIdiomas) {
        SCOPED_TRACE(idioma);
        const auto titulos = entradas(pagina(idioma, "zorvan-node"));
        for (const auto& o : doNo) EXPECT_TRUE(temEntrada(titulos, o)) << o;
        const auto carteira = entradas(pagina(idioma, "zorvan-wallet"));
        for (const char* o : {"-h", "--help", "--version"}) EXPECT_TRUE(temEntrada(carteira, o)) << o;
    }
}

// groff in its strictest mode: every warning shows, and none may.
TEST(Manual, PaginasSemAvisos) {
    if (!fs::exists("/usr/bin/groff")) GTEST_SKIP() << "groff is not installed";
    for (const char* idioma : kIdiomas)
        for (const char* programa : {"zorvan-wallet", "zorvan-cli", "zorvan-node"}) {
            const fs::path p = pagina(idioma, programa);
            SCOPED_TRACE(p.string());
            ASSERT_TRUE(fs::exists(p));
            const Saida r = Executar("/usr/bin/groff", {"-man", "-ww", "-z", "-K", "utf8", p.string()});
            EXPECT_EQ(r.codigo, 0);
            EXPECT_EQ(r.err, "");
            // The .TH line takes the project's version when the page is installed.
            std::string versao = programa;
            versao.append(" @ZORVAN_VERSAO@");
            EXPECT_NE(LerArquivo(p).find(versao), std::string::npos);
        }
}

}  // namespace
}  // namespace zorvan::teste
