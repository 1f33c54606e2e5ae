// The client library that a page supplies to a generated proxy, here for node against a live server: EventTarget,
// execMethod and a session manager. load(proxyFile, rootURL) runs the proxy and gives its context and the session
// manager; the root ends in "/localserver/".
"use strict";
const fs = require("fs");
const vm = require("vm");

let root = "";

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


function load(proxyFile, rootURL) {
  root = rootURL;
  const context = { EventTarget, execMethod };
  vm.createContext(context);
  vm.runInContext(fs.readFileSync(proxyFile, "utf8"), context, { filename: proxyFile });
  return { context, sessionManager, create: (name) => vm.runInContext(`new ${name}()`, context) };
}

const print = (...parts) => console.log(parts.map((p) => (typeof p === "string" ? p : JSON.stringify(p))).join(" "));

module.exports = { load, print };
