// Runs a generated proxy against a live server, with the client library that a page supplies: EventTarget, execMethod
// and a session manager. Usage: node live-proxy.js <proxy.js> <root URL>, where the root ends in "/localserver/".
"use strict";
const fs = require("fs");
const vm = require("vm");

const [proxyFile, root] = process.argv.slice(2);

// Gives a proxy addListener(descriptor, handler); the session manager delivers to it.
function EventTarget() {
  this.listeners = [];
  this.addListener = (descriptor, handler) => this.listeners.push({ descriptor, handler });
}

const sessionManager = {
  id: "",
  sessionHeader: {},
  proxies: [],
  moduleLoaded: () => true,
  async request(path, body) {
    const headers = { Accept: "application/json" };
    if (this.id) headers["X-Session-Id"] = this.id;
    if (body !== undefined) headers["Content-Type"] = "application/json";
    const response = await fetch(root + path, {
      method: body === undefined ? "GET" : "POST", headers, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    return { ok: response.ok, value: text ? JSON.parse(text) : null };
  },
  async logOn(userName, password) {
    this.id = (await this.request(`json/SessionManager/Authenticate?userName=${userName}&passWord=${password}`)).value;
    this.sessionHeader = { SessionId: this.id };
  },
  async listen(proxy, eventName) {
    this.proxies.push(proxy);
    const events = encodeURIComponent(JSON.stringify([{ event: eventName }]));
    await this.request(`json/${proxy.name}/Advise?events=${events}`);
  },
  async poll() {
    const event = (await this.request("json/*/GetEvent?timeOut=20000")).value;
    if (!event.success) return false;
    for (const proxy of this.proxies.filter((p) => p.name === event.moduleName)) {
      for (const { descriptor, handler } of proxy.listeners) {
        if (descriptor.type === "server" && descriptor.name === event.eventName) handler(event.value);
      }
    }
    return true;
  },
};

// Sends the call as a JSON body and answers through the callbacks.
function execMethod(call) {
  return sessionManager.request(`json/${call.moduleName}/${call.methodName}`, call.arguments).then((answer) => {
    if (answer.ok) call.onSuccess(answer.value);
    else call.onError(answer.value.errorCode, answer.value.errorMessage);
  });
}

const context = { EventTarget, execMethod };
vm.createContext(context);
vm.runInContext(fs.readFileSync(proxyFile, "utf8"), context, { filename: proxyFile });

const print = (...parts) => console.log(parts.map((p) => (typeof p === "string" ? p : JSON.stringify(p))).join(" "));
(async () => {
  await sessionManager.logOn("demo", "demo");
  const calculator = vm.runInContext("new Calculator()", context);
  calculator.sessionManager = sessionManager;
  calculator.onAdded((data) => print("event", data));
  await sessionManager.listen(calculator, "OnAdded");
  await calculator.add(2, 3, (result) => print("add", result), (code, message) => print("add failed", code, message));
  await calculator.echo("hi", (result) => print("echo", result), () => print("echo failed"));
  await calculator.move({ X: 1, Y: 2 }, 10, (result) => print("move", result), () => print("move failed"));
  await calculator.split("a b", (result) => print("split", result), () => print("split failed"));
  await calculator.fail(() => print("fail succeeded"), (code, message) => print("fail", code, message));
  print("polled", await sessionManager.poll());
  print("enumeration", context.TShade);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
