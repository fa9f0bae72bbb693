// The baseline: the official MCP TypeScript SDK's stateless HTTP server, a new server and transport
// per request behind the same bearer check, answering "tools/list" with the tools array it is given.
// Usage: node baseline-server.mjs <token> <tools.json>; prints "listening <port>".
import http from "node:http";
import fs from "node:fs";
import { Server } from "@modelcontextprotocol/sdk/server/index.js";
import { StreamableHTTPServerTransport } from "@modelcontextprotocol/sdk/server/streamableHttp.js";
import { ListToolsRequestSchema } from "@modelcontextprotocol/sdk/types.js";

const [token, toolsFile] = process.argv.slice(2);
const tools = JSON.parse(fs.readFileSync(toolsFile, "utf8"));

const httpServer = http.createServer((req, res) => {
  if (req.headers.authorization !== `Bearer ${token}`) {
    res.writeHead(401, { "content-type": "text/plain; charset=utf-8" }).end("Missing or wrong token");
    return;
  }
  const chunks = [];
  req.on("data", (chunk) => chunks.push(chunk));
  req.on("end", async () => {
    try {
      const body = JSON.parse(Buffer.concat(chunks).toString("utf8"));
      const server = new Server({ name: "tessevo", version: "0.0.0" }, { capabilities: { tools: {} } });
      server.setRequestHandler(ListToolsRequestSchema, async () => ({ tools }));
      const transport = new StreamableHTTPServerTransport({ sessionIdGenerator: undefined, enableJsonResponse: true });
      res.on("close", () => {
        transport.close();
        server.close();
      });
      await server.connect(transport);
      await transport.handleRequest(req, res, body);
    } catch (error) {
      if (!res.headersSent) res.writeHead(500).end("Error");
    }
  });
});
httpServer.keepAliveTimeout = 60000;
httpServer.listen(0, "127.0.0.1", () => console.log(`listening ${httpServer.address().port}`));
