// A loopback server for a web build on disk, with the application's fallback to index.html for
// paths that name no file.
import { createReadStream, existsSync, statSync } from 'node:fs'
import { createServer } from 'node:http'
import { extname, join, normalize, sep } from 'node:path'

const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain',
  '.xml': 'application/xml',
}

/** Starts serving dist on a free port; answers { origin, fileFor, close }. */
export async function serveDist(dist) {
  const fileFor = (urlPath) => {
    const path = normalize(join(dist, decodeURIComponent(urlPath.split('?')[0])))
    if (!path.startsWith(dist + sep) && path !== dist) return null
    if (existsSync(path) && statSync(path).isFile()) return path
    return extname(path) ? null : join(dist, 'index.html')
  }
  const server = createServer((request, response) => {
    const file = fileFor(request.url ?? '/')
    if (!file) return void response.writeHead(404).end()
    response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' })
    createReadStream(file).pipe(response)
  })
  await new Promise((done) => server.listen(0, '127.0.0.1', done))
  return { origin: `http://127.0.0.1:${server.address().port}`, fileFor, close: () => server.close() }
}
