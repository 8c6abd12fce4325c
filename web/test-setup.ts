import '@testing-library/jest-dom/vitest'
import './ui/test-dom'
import { afterEach } from 'vitest'
import { cleanup } from '@testing-library/react'

// A unit test never reaches the network: a request nobody stubbed fails at once, as an unreachable server
// does, whatever happens to listen on this machine.
globalThis.fetch = () => Promise.reject(new TypeError('fetch failed: no network in unit tests'))

afterEach(() => {
  cleanup()
  localStorage.clear()
  sessionStorage.clear()
  document.documentElement.className = ''
})
