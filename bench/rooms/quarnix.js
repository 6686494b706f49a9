// Load-generator adapter for quarnix-rooms (docs/rooms-protocol.md): one WebSocket per player,
// JSON text frames. Drop this file into the generator's load/adapters/ folder and run it with
// --adapter quarnix.
//
// Each player says hello, then joins a random two-player room of the sql lobby "relay", or creates
// one when there is none, in one atomic step (joinRandom with createIfNone), so rooms fill in pairs.
// A call's payload {s, t, m} travels as Int32 arguments, since that is all a remote call carries:
// s, the send time in microseconds split into two 30-bit halves, and m.
"use strict";
const WebSocket = require("ws");

const HALF = 2 ** 30;

module.exports = {
  name: "quarnix",
  defaultUrl: "ws://127.0.0.1:8650/",

  connect(url, { onPaired, onCall, onClose }) {
    return new Promise((resolve, reject) => {
      const ws = new WebSocket(url, { perMessageDeflate: false });
      let joined = false;
      let paired = false;
      const pair = () => { if (!paired) { paired = true; onPaired(); } };
      const player = {
        roomId: null,
        send(payload) {
          const us = Math.round(payload.t * 1000);
          ws.send(`{"type":"call","target":"others","name":"relay","args":[${payload.s},${Math.floor(us / HALF)},${us % HALF},${payload.m ? 1 : 0}]}`);
        },
        close() { ws.close(); },
      };
      ws.on("open", () => ws.send(JSON.stringify({ type: "hello", version: "bench", nickname: "load" })));
      ws.on("message", (data) => {
        const msg = JSON.parse(data);
        switch (msg.type) {
          case "call": {
            const a = msg.args;
            onCall({ s: a[0], t: (a[1] * HALF + a[2]) / 1000, m: a[3] });
            break;
          }
          case "welcome":
            ws.send(JSON.stringify({
              type: "joinRandom", lobby: "relay", lobbyKind: "sql", filter: "", expectedMaxPlayers: 2,
              createIfNone: { maxPlayers: 2 },
            }));
            break;
          case "joined":
            joined = true;
            player.roomId = msg.room.name;
            resolve(player);
            if (msg.players.length === 2) pair();
            break;
          case "playerEntered": pair(); break;
          case "error": if (!joined) reject(new Error(`${msg.code}: ${msg.message}`)); break;
          default: break;
        }
      });
      ws.on("error", (e) => { if (!joined) reject(e); });
      ws.on("close", (code) => {
        if (joined) onClose(`close ${code}`); else reject(new Error(`closed ${code} before join`));
      });
    });
  },
};
