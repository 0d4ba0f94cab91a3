#!/usr/bin/env bash
# A burst as a job array on a real Slurm started here with private paths and ports (munged,
# slurmctld, slurmd, each stopped by its pid): four shares mail every customer's statement to an SMTP
# server on 127.0.0.1 exactly once; then again with one task killed (kill -9) mid-run and requeued
# with scontrol: no key lost, and a key sent twice only within the journal's window, with one
# Message-ID. Needs root (munged runs as its own user); skipped otherwise.
set -uo pipefail
[ "$(id -u)" -eq 0 ] || { echo "slurm_burst: skipped, starting munged and slurmd needs root"; exit 77; }
for tool in munged slurmctld slurmd sbatch; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool missing (bash scripts/setup.sh test)"; exit 1; }
done
source "$(dirname "$0")/../support/smtp_servers.sh"
stop_services() {
    local pidfile pid
    for pidfile in "$work/slurm/slurmd.pid" "$work/slurm/slurmctld.pid" "$work/munge/run/munged.pid"; do
        [ -s "$pidfile" ] || continue
        pid=$(cat "$pidfile")
        kill "$pid" 2>/dev/null
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    done
    stop_smtp_servers
}
source "$(dirname "$0")/../support/end_to_end.sh"
started=$(date +%s)
chmod 711 "$work"

# munged as its own user, its key and sockets in private folders.
mkdir -p "$work/munge/etc" "$work/munge/run" "$work/munge/log" "$work/munge/lib"
head -c 1024 /dev/urandom >"$work/munge/etc/munge.key"
chown -R munge:munge "$work/munge"
chmod 700 "$work/munge/etc" "$work/munge/lib" "$work/munge/log"
chmod 400 "$work/munge/etc/munge.key"
chmod 755 "$work/munge" "$work/munge/run"
runuser -u munge -- munged --key-file="$work/munge/etc/munge.key" --socket="$work/munge/run/munge.socket" \
    --pid-file="$work/munge/run/munged.pid" --log-file="$work/munge/log/munged.log" \
    --seed-file="$work/munge/lib/munge.seed" --force || { echo "FAIL: munged did not start"; exit 1; }

free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
host=$(hostname -s)
mkdir -p "$work/slurm/state" "$work/slurm/spool" "$work/slurm/out"
export SLURM_CONF="$work/slurm/slurm.conf"
cat >"$SLURM_CONF" <<CONF
ClusterName=quillrun
SlurmctldHost=$host
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
AuthType=auth/munge
AuthInfo=socket=$work/munge/run/munge.socket
SlurmUser=root
StateSaveLocation=$work/slurm/state
SlurmdSpoolDir=$work/slurm/spool
SlurmctldPidFile=$work/slurm/slurmctld.pid
SlurmdPidFile=$work/slurm/slurmd.pid
SlurmctldLogFile=$work/slurm/slurmctld.log
SlurmdLogFile=$work/slurm/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
JobRequeue=1
ReturnToService=2
NodeName=$host CPUs=2 State=UNKNOWN
PartitionName=burst Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -f "$SLURM_CONF" || { echo "FAIL: slurmctld did not start"; exit 1; }
slurmd -f "$SLURM_CONF" || { echo "FAIL: slurmd did not start"; exit 1; }
for _ in $(seq 300); do
    sinfo -h -o %t 2>/dev/null | grep -q idle && break
    sleep 0.1
done
sinfo -h -o %t | grep -q idle || { echo "FAIL: the node is not idle: $(sinfo 2>&1)"; tail -5 "$work/slurm/slurmd.log"; exit 1; }

# Statements of 200 customers, mailed.
copy_sales_example
cp "$source_dir/examples/sales-by-customer.rpt" "$work/statement.rpt"
# Enough keys that each share records several batches before its task is killed.
customers=1000
sqlite3 -bail "$work/sales.db" "
    DELETE FROM orders; DELETE FROM customers;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $customers)
    INSERT INTO customers SELECT i, 'Customer ' || i, 'City', 'Country' FROM n;
    INSERT INTO orders SELECT customer_id, customer_id, 1, '2026-01-15', 1 FROM customers;
    ALTER TABLE customers ADD COLUMN email TEXT; UPDATE customers SET email = 'c' || customer_id || '@example.org';" ||
    exit 1
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" QUILLRUN_MAIL_PROFILES="$work/profiles"
export XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 700 "$work/xdg"

journal() { # name query: asks the journal, waiting for a worker's lock
    sqlite3 -cmd ".timeout 10000" "$work/$1.db" "$2"
}

# run_array name: mails the statements as a four-task array into the SMTP server <name>, journal
# <name>.db, and sets $job.
run_array() {
    local name=$1
    start_server "$name"
    printf '[%s]\nsend = smtp\nserver = 127.0.0.1\nport = %s\nsecurity = plain\nfrom = robot@example.org\n' \
        "$name" "$(cat "$work/$name.port")" >>"$QUILLRUN_MAIL_PROFILES"
    cat >"$work/$name.sh" <<JOB
#!/bin/bash
exec "$quillrun" -b -rn "$work/statement.rpt" -d EMAIL -ft PDF -e SMTP -ep $name \\
    -fn "$work/$name-files/statement-{Customers.customer_id}.pdf" -burst '{Customers.customer_id}' \\
    -to1 '{Customers.email}' -s '[Statement {Customers.customer_id}]' \\
    -journal "$work/$name.db" -share \${SLURM_ARRAY_TASK_ID}/4
JOB
    job=$(sbatch --parsable --array=0-3 --requeue -o "$work/slurm/out/$name-%a.log" "$work/$name.sh") ||
        { echo "FAIL: sbatch refused the job"; exit 1; }
}
wait_for_job() { # job: waits up to 240 s until none of its tasks is left in the queue
    for _ in $(seq 2400); do
        [ -z "$(squeue -h -j "$1" 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    fail "job $1 still queued: $(squeue -j "$1")"
}
# check_delivery name: every key delivered; prints how many addresses got more than one message
check_delivery() {
    local name=$1
    [ "$(journal "$name" "select count(*) from deliveries where state = 'delivered'")" -eq $customers ] ||
        fail "$name: journal: $(journal "$name" "select state, count(*) from deliveries group by 1")"
    /usr/bin/python3 - "$work/$name" $customers <<'PY' || fail "$name: deliveries"
import collections, email, glob, sys
folder, customers = sys.argv[1], int(sys.argv[2])
ids = collections.defaultdict(list)
for path in glob.glob(folder + "/*.eml"):
    message = email.message_from_binary_file(open(path, "rb"))
    ids[message["To"]].append(message["Message-ID"])
missing = {f"c{i}@example.org" for i in range(1, customers + 1)} - set(ids)
assert not missing, f"never sent to {sorted(missing)[:5]}"
for to, found in ids.items():
    assert len(set(found)) == 1, f"{to} got messages with different Message-IDs: {found}"
print(sum(len(found) > 1 for found in ids.values()))
PY
}

run_array whole
wait_for_job "$job"
duplicates=$(check_delivery whole)
[ "$duplicates" = 0 ] || fail "an undisturbed array sent $duplicates keys twice"

# Kill one task mid-run, requeue it, and let it finish from its journal.
run_array killed
for _ in $(seq 600); do
    sent=$(journal killed "select count(*) from deliveries where key % 4 = 1" 2>/dev/null || echo 0)
    [ "${sent:-0}" -ge 5 ] && break
    sleep 0.1
done
victim=$(pgrep -f -- "-journal $work/killed.db -share 1/4" | head -1)
[ -n "$victim" ] || fail "task 1 was not running to be killed"
[ -n "$victim" ] && kill -9 "$victim"
delivered_before=$(journal killed "select count(*) from deliveries where key % 4 = 1")
for _ in $(seq 100); do
    squeue -h -j "${job}_1" -o %T 2>/dev/null | grep -q RUNNING || break
    sleep 0.1
done
scontrol requeue "${job}_1" || fail "scontrol requeue refused: $(squeue -j "$job")"
wait_for_job "$job"
duplicates=$(check_delivery killed)
# The window: one batch of at most 64 documents per kill.
[ "${duplicates:-99}" -le 64 ] || fail "a killed task sent $duplicates keys twice (one batch per kill)"
[ "$(journal killed "pragma integrity_check")" = ok ] || fail "the journal is damaged after kill -9"
echo "slurm_burst: $customers keys in 4 shares, twice; task 1 killed after $delivered_before of its keys and requeued;" \
    "keys sent twice: ${duplicates:-?}; $(($(date +%s) - started)) s"
finish slurm_burst
