// A closed-loop load generator: N keep-alive connections each send the same request bytes, wait for
// the whole reply, check status 200, the id and a "result", and send again. After a warm-up it
// records the latency of every request and prints "<req/s> <p50 ms> <p99 ms>" (nearest rank).
// Usage: node load.mjs <port> <connections> <seconds> <request file>
import net from "node:net";
import fs from "node:fs";

const [port, connections, seconds, requestFile] = process.argv.slice(2);
const request = fs.readFileSync(requestFile);
const warmUpMs = 1000;
const runMs = Number(seconds) * 1000;
const latencies = [];
let measuring = false;
let stopping = false;
let failed = null;

function replyEnd(buffer) {
  const headEnd = buffer.indexOf("\r\n\r\n");
  if (headEnd < 0) return -1;
  const head = buffer.subarray(0, headEnd).toString("latin1").toLowerCase();
  const length = /content-length:\s*(\d+)/.exec(head);
  if (length) {
    const end = headEnd + 4 + Number(length[1]);
    return buffer.length >= end ? end : -1;
  }
  if (head.includes("transfer-encoding: chunked")) {
    let at = headEnd + 4;
    for (;;) {
      const lineEnd = buffer.indexOf("\r\n", at);
      if (lineEnd < 0) return -1;
      const size = parseInt(buffer.subarray(at, lineEnd).toString("latin1"), 16);
      at = lineEnd + 2 + size + 2;
      if (buffer.length < at) return -1;
      if (size === 0) return at;
    }
  }
  failed = "a reply without framing";
  return -1;
}

function check(reply) {
  const text = reply.toString("utf8");
  if (!text.startsWith("HTTP/1.1 200")) failed = `status ${text.slice(0, 12)}`;
  const body = text.slice(text.indexOf("\r\n\r\n") + 4);
  if (!/"id":1\b/.test(body) || !body.includes('"result"')) failed = `reply ${body.slice(0, 80)}`;
}

function client() {
  return new Promise((resolve) => {
    const socket = net.connect(Number(port), "127.0.0.1");
    socket.setNoDelay(true);
    let buffer = Buffer.alloc(0);
    let sentAt = 0n;
    const send = () => {
      if (stopping || failed) {
        socket.end();
        resolve();
        return;
      }
      sentAt = process.hrtime.bigint();
      socket.write(request);
    };
    socket.on("connect", send);
    socket.on("data", (data) => {
      buffer = Buffer.concat([buffer, data]);
      const end = replyEnd(buffer);
      if (end < 0) return;
      check(buffer.subarray(0, end));
      buffer = buffer.subarray(end);
      if (measuring) latencies.push(Number(process.hrtime.bigint() - sentAt) / 1e6);
      send();
    });
    socket.on("error", (error) => {
      failed = String(error);
      resolve();
    });
  });
}

const clients = Array.from({ length: Number(connections) }, client);
setTimeout(() => {
  measuring = true;
  setTimeout(() => {
    measuring = false;
    stopping = true;
  }, runMs);
}, warmUpMs);
await Promise.all(clients);
if (failed) {
  console.error(`load: ${failed}`);
  process.exit(1);
}
latencies.sort((a, b) => a - b);
const rank = (p) => latencies[Math.max(0, Math.ceil((p / 100) * latencies.length) - 1)];
console.log(`${(latencies.length / (runMs / 1000)).toFixed(0)} ${rank(50).toFixed(2)} ${rank(99).toFixed(2)}`);
