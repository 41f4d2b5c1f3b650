#!/usr/bin/env bash
# Every way out of the desktop program with a wallet unlocked, on a real X server (Xvfb):
# Ctrl+Q, SIGTERM, SIGINT, SIGHUP and the X server going away. Each must end with an ordinary
# exit (never a signal, never an abort), the status poller joined and the key wiped, as the
# program's exit report says (ZORVAN_RELATO_SAIDA).
#   saidas_programa.sh ZORVAN_WALLET ZORVAN_CLI
set -u
carteira_bin=$1
cli_bin=$2
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb e xdotool são necessários (scripts/deps.sh)"; exit 1; }

pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
export HOME=$pasta XDG_CONFIG_HOME=$pasta/config ZORVAN_RELATO_SAIDA=1
# Under AddressSanitizer: X's keyboard library (libxkbcommon) copies keymap names with strndup
# out of buffers that hold no terminating zero, which only the strict string check reports.
# With a real display Qt also opens its D-Bus connection (the accessibility bridge), whose
# objects it leaves behind on some runs that end on a signal (their allocation stacks stop inside
# Qt, so no suppression can name them). Leaks of our own code are the offscreen tests' to find:
# here only the way out counts.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0:detect_leaks=0"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM FILESDIR
mkdir -p "$XDG_CONFIG_HOME"
cd "$pasta"
mnemonico=$("$cli_bin" mnemonico) || { echo "mnemonico falhou"; exit 1; }
printf '%s\nsenha-de-teste-123\n' "$mnemonico" | "$cli_bin" carteira-criar >/dev/null || { echo "carteira-criar falhou"; exit 1; }

falhas=0
xvfb_pid=

iniciar_x() {
    local n
    for n in $(seq 40 99); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -nolisten tcp -screen 0 1280x800x24 >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        for _ in $(seq 100); do
            xdotool getmouselocation >/dev/null 2>&1 && return 0
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.05
        done
    done
    echo "Xvfb não iniciou"; exit 1
}

# Starts the wallet, types the password into the login screen and waits for the dashboard's
# poller thread, the sign that the wallet is unlocked.
abrir_carteira() {
    "$carteira_bin" 2>"$pasta/stderr" &
    carteira_pid=$!
    local janela=
    # Generous waits: under the sanitizers start-up and unlocking take many times longer.
    for _ in $(seq 1200); do
        janela=$(xdotool search --onlyvisible --name "Zorvan" 2>/dev/null | head -1) && [ -n "$janela" ] && break
        sleep 0.05
    done
    [ -n "$janela" ] || { echo "a janela não apareceu"; return 1; }
    sleep 0.3
    # No window manager: the focus is given by hand; keys go through XTEST, as typed ones do.
    xdotool windowfocus "$janela" 2>/dev/null
    sleep 0.2
    xdotool key Tab
    xdotool type --delay 5 "senha-de-teste-123"
    xdotool key Tab space  # the unlock button, next in Tab order
    for _ in $(seq 2400); do
        grep -qx zorvan-status /proc/"$carteira_pid"/task/*/comm 2>/dev/null && return 0
        sleep 0.05
    done
    echo "a carteira não foi desbloqueada"
    return 1
}

# Waits for the wallet to end; checks how it ended against the expected status.
conferir_saida() {
    local caso=$1 esperado=$2 estado
    for _ in $(seq 1200); do
        kill -0 "$carteira_pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$carteira_pid" 2>/dev/null; then
        echo "FALHA $caso: o programa não terminou"; kill -KILL "$carteira_pid"; falhas=$((falhas + 1)); return
    fi
    wait "$carteira_pid"; estado=$?
    if [ "$estado" -ne "$esperado" ]; then
        echo "FALHA $caso: estado $estado, esperado $esperado"; cat "$pasta/stderr"; falhas=$((falhas + 1)); return
    fi
    if grep -q "terminate called" "$pasta/stderr" || ! grep -q "saída: chaves não zeradas 0, tarefas longas 0" "$pasta/stderr"; then
        echo "FALHA $caso: relato de saída"; cat "$pasta/stderr"; falhas=$((falhas + 1)); return
    fi
    echo "ok $caso (estado $estado)"
}

iniciar_x
for caso in ctrl-q TERM INT HUP; do
    abrir_carteira || { falhas=$((falhas + 1)); kill -KILL "$carteira_pid" 2>/dev/null; wait "$carteira_pid" 2>/dev/null; continue; }
    if [ "$caso" = ctrl-q ]; then xdotool key ctrl+q; else kill -"$caso" "$carteira_pid"; fi
    conferir_saida "$caso" 0
done
# The display going away: Qt ends the program with exit(1) from inside its event loop.
if abrir_carteira; then
    kill -KILL "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null
    conferir_saida "sem tela" 1
else
    falhas=$((falhas + 1))
fi
kill -KILL "$xvfb_pid" 2>/dev/null
exit $((falhas > 0))
