// SPDX-License-Identifier: GPL-2.0-or-later
// The page through Debian's nginx as a reverse proxy, configured as the README shows (an
// upstream block, the WebSocket's upgrade headers, X-Forwarded-For): the same page, the
// canvas as the window draws it, a finished application in the directory, and the log line
// with the visitor's address as the proxy saw it (--trust-proxy).
"use strict";
const { spawn, spawnSync } = require("child_process");
const fs = require("fs");
const net = require("net");
const L = require("./lib.js");

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, "127.0.0.1", () => {
      const port = s.address().port;
      s.close(() => resolve(port));
    });
  });
}

// The README's server block, on loopback, with the test's own paths for what nginx writes.
function nginxConfig(dir, listen, upstream) {
  return `daemon off;
master_process off;
pid ${dir}/nginx.pid;
error_log ${dir}/error.log;
events { worker_connections 256; }
http {
  access_log ${dir}/access.log;
  client_body_temp_path ${dir}/body;
  proxy_temp_path ${dir}/proxy;
  fastcgi_temp_path ${dir}/fastcgi;
  uwsgi_temp_path ${dir}/uwsgi;
  scgi_temp_path ${dir}/scgi;

  upstream kyxapp {
    server 127.0.0.1:${upstream};
  }
  server {
    listen 127.0.0.1:${listen};
    location / {
      proxy_pass http://kyxapp;
      proxy_http_version 1.1;
      proxy_set_header Upgrade $http_upgrade;
      proxy_set_header Connection "upgrade";
      proxy_set_header Host $host:$server_port;
      proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;
      proxy_read_timeout 1h;
    }
  }
}
`;
}

(async () => {
  const dir = L.tempDir("nginx");
  const answers = dir + "/answers";
  fs.mkdirSync(answers);
  const log = dir + "/sysop.log";
  const server = await L.startServer(["--trust-proxy", "--log=" + log], answers);
  const port = await freePort();
  fs.writeFileSync(dir + "/nginx.conf", nginxConfig(dir, port, server.port));
  const check = spawnSync("/usr/sbin/nginx", ["-t", "-p", dir, "-c", dir + "/nginx.conf", "-e", dir + "/error.log"], { encoding: "utf8" });
  if (check.status !== 0) L.fail("nginx -t: " + check.stderr);
  const nginx = spawn("/usr/sbin/nginx", ["-p", dir, "-c", dir + "/nginx.conf", "-e", dir + "/error.log"], { stdio: "ignore" });
  const browser = await L.launchBrowser();
  try {
    const url = `http://127.0.0.1:${port}/`;
    await L.waitFor("nginx to listen", async () => {
      try {
        return (await fetch(url)).status === 200;
      } catch (_) {
        return false;
      }
    }, 10000);
    const direct = Buffer.from(await (await fetch(server.url)).arrayBuffer());
    const proxied = Buffer.from(await (await fetch(url)).arrayBuffer());
    L.expectEq(proxied.equals(direct), true, "the same page through nginx");

    const tab = await L.openPage(browser, url);
    await L.waitForMenu(tab);
    const canvas = await L.canvasPixels(tab);
    L.expectEq(canvas.equals(L.windowPicture(tab)), true, "the canvas through nginx is the window's picture");
    await L.chooseCoder(tab);
    for (let i = 0; i < L.coderAnswers.length; i++) await L.typeAnswer(tab, L.coderAnswers[i], i);
    await L.waitForText(tab, "Press A Key", 60000);
    L.expectEq(fs.readFileSync(answers + "/coder.app").toString("hex"), L.coderFile.toString("hex"), "coder.app byte for byte");
    await tab.page.keyboard.press("Enter");
    await L.waitFor("the session to end", () => tab.closed, 20000);
    await L.waitFor("the log line", () => fs.existsSync(log), 5000);
    L.expectEq(fs.readFileSync(log, "utf8").split("\t").slice(1).join("\t"), "127.0.0.1\t-\tcoder\tcoder.app\tdone\n", "the log line");
  } finally {
    await L.closeBrowser(browser);
    nginx.kill("SIGTERM");
  }
  L.expectEq(await L.stopServer(server), { code: 0, signal: null }, "the server's end");
  fs.rmSync(dir, { recursive: true, force: true });
  console.log("PASS");
})().catch((e) => L.fail(e.stack));
