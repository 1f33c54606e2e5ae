// Loads a generated proxy with the client library that a page supplies, and prints what its functions hand to
// execMethod. Usage: node proxy-harness.js <proxy.js> <module name>
"use strict";
const fs = require("fs");
const vm = require("vm");

const calls = [];
const context = {
  console,
  EventTarget: function () {
    this.listeners = [];
    this.addListener = (descriptor, handler) => this.listeners.push([descriptor, handler]);
  },
  execMethod: function (request) {
    calls.push({ self: this.name, moduleName: request.moduleName, methodName: request.methodName,
                 arguments: request.arguments, callbacks: typeof request.onSuccess + "," + typeof request.onError });
    return "sent";
  },
};
vm.createContext(context);
vm.runInContext(fs.readFileSync(process.argv[2], "utf8"), context, { filename: process.argv[2] });
const report = vm.runInContext(`(function () {
  const proxy = new ${process.argv[3]}();
  proxy.sessionManager = { sessionHeader: { SessionId: "s1" }, moduleLoaded: (name) => name === proxy.name };
  return { proxy, active: proxy.active, events: proxy.events, frozen: Object.isFrozen(proxy.events) };
})()`, context);
console.log(JSON.stringify({ active: report.active, events: report.events, frozen: report.frozen }));
const proxy = report.proxy;
for (const line of fs.readFileSync(0, "utf8").split("\n").filter((l) => l.trim())) {
  const [method, ...args] = JSON.parse(line);
  const result = proxy[method](...args, () => {}, () => {});
  console.log(JSON.stringify({ result, ...calls.pop() }));
}
proxy.onAdded(() => {});
console.log(JSON.stringify(proxy.listeners.map(([descriptor]) => descriptor)));
for (const name of Object.keys(context).filter((n) => n.startsWith("T"))) {
  console.log(name + " " + JSON.stringify(context[name]) + " " + Object.isFrozen(context[name]));
}
