#!/usr/bin/env python3
"""How fast and light the game is, under a private Xvfb, beside a bare Qt 6
window and a plain X11 window measured in the same run.

    python3 bench/measure.py [--build build] [--rounds 3] [--keys 1000] [--idle 10]

Needs the targets tovrik, tovrik_xprobe, tovrik_bare_qt and tovrik_plain_x11
(cmake --build build --target tovrik tovrik_xprobe tovrik_bare_qt tovrik_plain_x11 gamedir),
Xvfb, and for the sound figures pulseaudio (run privately with a null sink);
openbox for the minimised figure; tovrik-levels for the solver's figure.
Prints every figure beside its budget; it always exits 0, so it can never
fail a build. Start-up and per-key figures are medians of interleaved rounds
(--rounds of them; per key, --keys keys a round).
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TICK = os.sysconf("SC_CLK_TCK")


def thread_times(pid):
    """{thread id: (seconds on a processor, times it was put on one)} from the
    scheduler's own nanosecond account; the clock ticks of /proc/PID/stat are
    too coarse for a few keys' worth."""
    times = {}
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    ran, _, slices = f.read().split()[:3]
                times[int(task)] = (int(ran) / 1e9, int(slices))
            except (OSError, ValueError):
                pass
    except OSError:
        pass
    return times


def cpu_seconds(pid):
    times = thread_times(pid)
    if times and sum(t for t, _ in times.values()):
        return sum(t for t, _ in times.values())
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICK
    except OSError:
        return float("nan")


def status(pid, key):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def parse(out):
    values = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2:
            try:
                values[parts[0]] = float(parts[1])
            except ValueError:
                values[parts[0]] = parts[1]
    return values


class Session:
    def __init__(self, args):
        self.args = args
        self.build = os.path.abspath(args.build)
        self.tmp = tempfile.mkdtemp(prefix="tovrik-measure-")
        self.children = []
        self.display = None
        self.xvfb = None
        self.pulse = None
        self.pulse_env = {}

    def tool(self, *parts):
        return os.path.join(self.build, *parts)

    def env(self, sound=False):
        home = tempfile.mkdtemp(dir=self.tmp)
        run = os.path.join(home, "run")
        os.makedirs(run, mode=0o700)
        env = dict(os.environ)
        env.update(DISPLAY=self.display, XDG_RUNTIME_DIR=run, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"))
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("PULSE_SERVER", None)
        if sound:
            env.update(self.pulse_env)
        else:
            # No sound server at all: the game must find no device.
            env["PULSE_SERVER"] = "unix:" + os.path.join(self.tmp, "no-such-server")
        return env

    def start_xvfb(self):
        for n in range(140, 200):
            if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
                self.display = f":{n}"
                break
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{self.display[1:]}"):
                break
            time.sleep(0.05)
        time.sleep(0.3)

    def start_pulse(self):
        if not shutil.which("pulseaudio"):
            return False
        run = os.path.join(self.tmp, "pulse-run")
        os.makedirs(run, mode=0o700)
        socket = os.path.join(run, "native")
        env = dict(os.environ, XDG_RUNTIME_DIR=run, HOME=self.tmp)
        self.pulse = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
             "--system=false", "-L", "module-null-sink", "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(socket):
                break
            time.sleep(0.05)
        time.sleep(0.3)
        self.pulse_env = {"PULSE_SERVER": "unix:" + socket}
        return self.pulse.poll() is None

    def launch(self, argv, env, cwd, cont):
        """Starts a program through the probe; returns (pid, first_frame, next_frame)."""
        cmd = [self.tool("bench", "tovrik_xprobe"), "start"] + (["--continue"] if cont else []) + ["--"] + argv
        out = subprocess.run(cmd, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                             timeout=60).stdout
        v = parse(out)
        pid = int(v.get("pid", 0))
        if pid:
            self.children.append(pid)
        return pid, v.get("first_frame"), v.get("next_frame")

    def keys(self, name, count, a, b, mode, env):
        cmd = [self.tool("bench", "tovrik_xprobe"), "keys", name, str(count), a, b, mode]
        return parse(subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=300).stdout)

    def stop(self, pid):
        # A program that never started has no process id: kill(0) would end
        # this script's whole process group, the shell that runs it included.
        if not pid or pid <= 0:
            return
        try:
            os.kill(pid, signal.SIGTERM)
            for _ in range(50):
                if os.waitpid(pid, os.WNOHANG)[0] or not os.path.exists(f"/proc/{pid}"):
                    break
                time.sleep(0.02)
        except (OSError, ChildProcessError):
            pass
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
        if pid in self.children:
            self.children.remove(pid)

    def close(self):
        for pid in list(self.children):
            self.stop(pid)
        for p in (self.pulse, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)


def xdotool(session, env, *args):
    if shutil.which("xdotool"):
        subprocess.run(["xdotool"] + list(args), env=env, capture_output=True, timeout=10)


def measure_idle(pids, seconds):
    before = {p: cpu_seconds(p) for p in pids}
    time.sleep(seconds)
    return {p: 100.0 * (cpu_seconds(p) - before[p]) / seconds for p in pids}


def key_cost(session, name, pid, keys, env, a="Up", b="Down"):
    """CPU of the program (its main thread apart) and of the X server per key,
    paced so every key paints; and how often the program's threads were put
    on a processor per key, each time a wake-up that costs the kernel."""
    x = session.xvfb.pid
    t0, x0 = thread_times(pid), cpu_seconds(x)
    v = session.keys(name, keys, a, b, "paced", env)
    t1, x1 = thread_times(pid), cpu_seconds(x)
    burst = session.keys(name, keys, a, b, "burst", env)
    drawn = max(1, int(v.get("drawn", 0)))
    ran = {t: (t1[t][0] - t0.get(t, (0, 0))[0], t1[t][1] - t0.get(t, (0, 0))[1]) for t in t1}
    total = sum(r for r, _ in ran.values())
    main = ran.get(pid, (0, 0))[0]
    return {"game_us": 1e6 * total / keys, "main_us": 1e6 * main / keys, "others_us": 1e6 * (total - main) / keys,
            "wakeups": sum(n for _, n in ran.values()) / keys, "server_us": 1e6 * (x1 - x0) / keys,
            "area": v.get("area", 0) / drawn, "drawn": drawn, "burst_ms": burst.get("handled_ms")}


def medians(runs):
    return {k: statistics.median(r[k] for r in runs if r.get(k) is not None) if any(r.get(k) is not None for r in runs)
            else None for k in runs[0]}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--keys", type=int, default=1000)
    ap.add_argument("--idle", type=float, default=10.0)
    args = ap.parse_args()

    s = Session(args)
    rows = []

    def row(what, budget, game, bare=None, plain=None, ok=None):
        rows.append((what, budget, game, bare, plain, ok))

    def fmt(v, unit=""):
        if v is None:
            return "-"
        if isinstance(v, float):
            return f"{v:.3g}{unit}" if abs(v) < 100 else f"{v:.0f}{unit}"
        return f"{v}{unit}"

    try:
        for t in ("tovrik", "tovrik_xprobe", "tovrik_bare_qt", "tovrik_plain_x11"):
            path = s.tool("app", t) if t == "tovrik" else s.tool("bench", t)
            if not os.path.exists(path):
                print(f"measure: {path} is not built; nothing measured")
                return 0
        gamedir = s.tool("gamedir")
        game = [s.tool("app", "tovrik")]
        bare = [s.tool("bench", "tovrik_bare_qt"), "--splash"]
        plain = [s.tool("bench", "tovrik_plain_x11")]
        s.start_xvfb()
        have_pulse = s.start_pulse()

        # Start-up, interleaved rounds.
        starts = {"game": [], "bare": [], "plain": [], "game_next": [], "bare_next": []}
        for _ in range(args.rounds):
            for who, argv, cont in (("plain", plain, False), ("bare", bare, True), ("game", game, True)):
                env = s.env()
                pid, first, nxt = s.launch(argv, env, gamedir, cont)
                if first is not None and not isinstance(first, str):
                    starts[who].append(first)
                if nxt is not None and not isinstance(nxt, str):
                    starts.setdefault(who + "_next", []).append(nxt)
                time.sleep(0.2)
                s.stop(pid)
        med = {k: statistics.median(v) if v else None for k, v in starts.items()}
        if med["game"] and med["bare"]:
            row("start -> splash on screen (ms)", f"<= 2.0 x bare Qt = {2 * med['bare']:.0f}", med["game"], med["bare"],
                med["plain"], med["game"] <= 2 * med["bare"])
        if med.get("game_next"):
            row("&Continue -> main window's first frame (ms)", "<= 1 frame (16.7)", med["game_next"],
                med.get("bare_next"), None, med["game_next"] <= 16.7)

        # One long run of each without a sound device: keys, idle, memory, threads.
        env_q = s.env()
        # The bare window runs the game's two timers here, so that its keys
        # and its idle carry the same ticks as the game's.
        pid_bare, _, _ = s.launch(bare + ["--timers"], env_q, gamedir, True)
        env_p = s.env()
        pid_plain, _, _ = s.launch(plain, env_p, gamedir, False)
        env_g = s.env()
        pid_game, _, _ = s.launch(game, env_g, gamedir, True)
        time.sleep(1.0)
        # Interleaved rounds, so a busy machine weighs on all three alike.
        runs = {"game": [], "bare": [], "plain": []}
        for _ in range(max(1, args.rounds)):
            runs["game"].append(key_cost(s, "TOVRIK", pid_game, args.keys, env_g))
            runs["bare"].append(key_cost(s, "BAREQT", pid_bare, args.keys, env_q))
            runs["plain"].append(key_cost(s, "PLAIN", pid_plain, args.keys, env_p))
        kg, kb, kp = (medians(runs[k]) for k in ("game", "bare", "plain"))
        row("CPU per arrow key, game (us)", "<= 60", kg["game_us"], kb["game_us"], kp["game_us"], kg["game_us"] <= 60)
        row("  its main thread (us)", "-", kg["main_us"], kb["main_us"], kp["main_us"])
        row("  its other threads: Qt's X event reader (us)", "-", kg["others_us"], kb["others_us"], kp["others_us"])
        row("  its threads put on a processor, per key", "-", kg["wakeups"], kb["wakeups"], kp["wakeups"])
        row("CPU per arrow key, X server (us)", f"<= 2 x plain X11 = {2 * kp['server_us']:.0f}", kg["server_us"],
            kb["server_us"], kp["server_us"], kg["server_us"] <= 2 * kp["server_us"])
        # The game's step also changes its step counter (52 x 23); the other two draw only cells.
        row("pixels handed to X per key", "cells 2048 + counter 1196", kg["area"], kb["area"], kp["area"],
            kg["area"] <= 3244 * 1.05)
        row(f"{args.keys} keys at once, handled after (ms)", "keeps pace", kg["burst_ms"], kb["burst_ms"], kp["burst_ms"])
        time.sleep(1.0)
        idle = measure_idle([pid_game, pid_bare, pid_plain, s.xvfb.pid], args.idle)
        row("idle, main window, no sound server (% core)", "<= 0.2", idle[pid_game], idle[pid_bare], idle[pid_plain],
            idle[pid_game] <= 0.2)
        row("  X server meanwhile, all three (% core)", "-", idle[s.xvfb.pid])
        hwm = {p: (status(p, "VmHWM") or 0) / 1024 for p in (pid_game, pid_bare, pid_plain)}
        thr = {p: status(p, "Threads") for p in (pid_game, pid_bare, pid_plain)}
        row("peak memory, no sound device (MB)", "<= 40", hwm[pid_game], hwm[pid_bare], hwm[pid_plain], hwm[pid_game] <= 40)
        row("threads, no sound device", "<= 16", thr[pid_game], thr[pid_bare], thr[pid_plain], (thr[pid_game] or 99) <= 16)

        # Minimised, under a window manager that can minimise.
        if shutil.which("openbox") and shutil.which("xdotool"):
            wm = subprocess.Popen(["openbox"], env=env_g, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1.0)
            xdotool(s, env_g, "search", "--onlyvisible", "--name", "^TOVRIK$", "windowminimize")
            time.sleep(1.0)
            idle_min = measure_idle([pid_game], args.idle)[pid_game]
            row("idle, minimised, no sound (% core)", "nothing but the music: ~0", idle_min, None, None, idle_min <= 0.05)
            wm.terminate()
            wm.wait()
        for p in (pid_game, pid_bare, pid_plain):
            s.stop(p)

        # With a private sound server and music on, then off.
        if have_pulse:
            env_s = s.env(sound=True)
            pid_game, _, _ = s.launch(game, env_s, gamedir, True)
            time.sleep(2.0)
            both = measure_idle([pid_game, s.pulse.pid], args.idle)
            row("idle, music on, game (% core)", "<= 2.5", both[pid_game], None, None, both[pid_game] <= 2.5)
            row("idle, music on, sound server (% core)", "<= 2", both[s.pulse.pid], None, None, both[s.pulse.pid] <= 2)
            xdotool(s, env_s, "search", "--onlyvisible", "--name", "^TOVRIK$", "windowfocus", "--sync", "key", "ctrl+c")
            time.sleep(1.0)
            off = measure_idle([pid_game, s.pulse.pid], args.idle)
            row("idle, music off, game (% core)", "-", off[pid_game])
            row("idle, music off, sound server (% core)", "-", off[s.pulse.pid])
            hwm_s = (status(pid_game, "VmHWM") or 0) / 1024
            row("peak memory, with music (MB)", "<= 45", hwm_s, None, None, hwm_s <= 45)
            thr_s = status(pid_game, "Threads")
            row("threads, with music", "<= 16", thr_s, None, None, (thr_s or 99) <= 16)
            s.stop(pid_game)
        else:
            row("sound figures", "pulseaudio", "not measured: no pulseaudio")

        # The solver, on the shipped levels.
        levels = s.tool("tools", "levels", "tovrik-levels")
        if os.path.exists(levels) and shutil.which("/usr/bin/time"):
            t0 = time.monotonic()
            r = subprocess.run(["/usr/bin/time", "-f", "maxrss %M", levels, "check", os.path.join(gamedir, "tovrik.tvk")],
                               capture_output=True, text=True, timeout=600)
            took = time.monotonic() - t0
            rss = [int(l.split()[1]) for l in r.stderr.splitlines() if l.startswith("maxrss")]
            if rss:
                row("tovrik-levels check of the shipped set, peak (MB)", "<= 40", rss[-1] / 1024, None, None, rss[-1] / 1024 <= 40)
            row("tovrik-levels check of the shipped set (s)", ">= 2 x faster than before", took)
    finally:
        s.close()

    print(f"{'figure':52} {'budget':28} {'game':>9} {'bare Qt':>9} {'plain X11':>9}")
    print("(bare Qt: a main window of the game's kind; from the keys on it runs the game's 100 and 500 ms timers)")
    for what, budget, g, b, p, ok in rows:
        mark = "" if ok is None else ("  ok" if ok else "  OVER")
        print(f"{what:52} {budget:28} {fmt(g):>9} {fmt(b):>9} {fmt(p):>9}{mark}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Exception as e:  # a measurement never fails anything
        print(f"measure: stopped early: {e}")
        sys.exit(0)
