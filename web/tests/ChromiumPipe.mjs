// A small client of the Chrome DevTools protocol over --remote-debugging-pipe:
// headless Chromium started by us, commands written to its fd 3, replies and
// events read from its fd 4, each message JSON ended by a NUL byte. No
// WebSocket, no package beyond node's own.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export class ChromiumPipe {
  // Starts the browser. Nothing it does may reach a network: a proxy that
  // does not exist catches what the page's own rules would let through.
  static async launch(executable = "/usr/bin/chromium") {
    const profile = mkdtempSync(join(tmpdir(), "zorbelin-chromium-"));
    const args = [
      "--headless=new", "--remote-debugging-pipe", `--user-data-dir=${profile}`,
      "--no-first-run", "--no-default-browser-check", "--disable-gpu",
      "--disable-extensions", "--disable-component-update", "--disable-sync",
      "--disable-background-networking", "--disable-default-apps", "--mute-audio",
      "--proxy-server=127.0.0.1:9", "--proxy-bypass-list=<-loopback>",
      "--allow-file-access-from-files", "about:blank",
    ];
    // Chromium refuses its sandbox to root.
    if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
    const child = spawn(executable, args, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    const browser = new ChromiumPipe(child, profile);
    await browser.send("Browser.getVersion");
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = "";
    this.exited = false;
    let buffered = Buffer.alloc(0);
    child.stderr.on("data", (d) => { this.stderr = (this.stderr + d).slice(-4000); });
    child.stdio[4].on("data", (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      let end;
      while ((end = buffered.indexOf(0)) >= 0) {
        this.dispatch(JSON.parse(buffered.subarray(0, end).toString("utf8")));
        buffered = buffered.subarray(end + 1);
      }
    });
    child.on("exit", (code, signal) => {
      this.exited = true;
      const error = new Error(`chromium exited (${code ?? signal}): ${this.stderr.trim()}`);
      for (const { reject } of this.pending.values()) reject(error);
      this.pending.clear();
    });
    child.on("error", (e) => {
      for (const { reject } of this.pending.values()) reject(e);
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  // Sends one command, to the browser or to an attached session.
  send(method, params = {}, sessionId = undefined) {
    if (this.exited) return Promise.reject(new Error("chromium is not running"));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  // Calls listener(method, params, sessionId) for every event.
  on(listener) {
    this.listeners.push((m) => listener(m.method, m.params, m.sessionId));
  }

  // Resolves with the first event of that method (and session) for which
  // accept(params) holds; rejects after timeoutMs.
  waitFor(method, sessionId, timeoutMs, accept = () => true) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no ${method} within ${timeoutMs} ms`)), timeoutMs);
      const listener = (m) => {
        if (m.method === method && m.sessionId === sessionId && accept(m.params)) {
          clearTimeout(timer);
          this.listeners.splice(this.listeners.indexOf(listener), 1);
          resolve(m.params);
        }
      };
      this.listeners.push(listener);
    });
  }

  // A new tab with its own session, its page, runtime and network events on.
  async newPage() {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    for (const domain of ["Page", "Runtime", "Network"]) await this.send(`${domain}.enable`, {}, sessionId);
    return { targetId, sessionId };
  }

  // What a page does that a test forbids: its network requests and the
  // errors and warnings of its console, collected as they come.
  watch(page) {
    const seen = { errors: [], requests: [] };
    this.on((method, params, sessionId) => {
      if (sessionId !== page.sessionId) return;
      if (method === "Network.requestWillBeSent") seen.requests.push(params.request.url);
      if (method === "Runtime.exceptionThrown")
        seen.errors.push(params.exceptionDetails.exception?.description ?? params.exceptionDetails.text);
      if (method === "Runtime.consoleAPICalled" && (params.type === "error" || params.type === "warning"))
        seen.errors.push(params.args.map((a) => a.value ?? a.description).join(" "));
    });
    return seen;
  }

  async navigate(page, url, timeoutMs = 30000) {
    const loaded = this.waitFor("Page.loadEventFired", page.sessionId, timeoutMs);
    const result = await this.send("Page.navigate", { url }, page.sessionId);
    if (result.errorText) throw new Error(`cannot open ${url}: ${result.errorText}`);
    await loaded;
  }

  // The value of a JavaScript expression in the page (promises awaited).
  async evaluate(page, expression) {
    const r = await this.send("Runtime.evaluate",
      { expression, returnByValue: true, awaitPromise: true }, page.sessionId);
    if (r.exceptionDetails)
      throw new Error(`in the page: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }

  async close() {
    if (!this.exited) {
      const gone = new Promise((resolve) => this.child.once("exit", resolve));
      try {
        await this.send("Browser.close");
      } catch {
        // It may close the pipe before it answers.
      }
      const timer = setTimeout(() => this.child.kill("SIGKILL"), 5000);
      await gone;
      clearTimeout(timer);
    }
    rmSync(this.profile, { recursive: true, force: true });
  }
}
