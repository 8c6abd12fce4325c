import { describe, expect, it } from 'vitest'
import { LOCAL_API_SERVER, resolveApiServerUrl } from '@core/config'

describe('resolveApiServerUrl', () => {
  it.each<[string | undefined, { protocol: string; origin: string } | undefined, string]>([
    // a build-time address always wins
    ['http://api.example.test:9000/', { protocol: 'http:', origin: 'http://127.0.0.1:9000' }, 'http://api.example.test:9000'],
    ['https://api.example.test', { protocol: 'tolvaro:', origin: 'tolvaro://localhost' }, 'https://api.example.test'],
    // no address: the page's own http(s) origin
    [undefined, { protocol: 'http:', origin: 'http://127.0.0.1:9000' }, 'http://127.0.0.1:9000'],
    ['', { protocol: 'https:', origin: 'https://pos.example.test' }, 'https://pos.example.test'],
    // the desktop host's scheme, a file, or no window at all: the local server
    [undefined, { protocol: 'tolvaro:', origin: 'tolvaro://localhost' }, LOCAL_API_SERVER],
    [undefined, { protocol: 'file:', origin: 'null' }, LOCAL_API_SERVER],
    [undefined, undefined, LOCAL_API_SERVER],
  ])('%j at %j -> %s', (configured, location, expected) => {
    expect(resolveApiServerUrl(configured, location)).toBe(expected)
  })
})
