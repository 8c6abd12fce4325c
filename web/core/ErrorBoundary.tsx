// Catches rendering errors below it. A page module that failed to load (a new build replaced the old
// files) reloads the window, once per path in a session: with the files built into the desktop program a
// missing module fails every time, so a second failure shows the error card instead of looping.
import { Component, type ErrorInfo, type ReactNode } from 'react'
import { AlertTriangle, RefreshCw } from 'lucide-react'
import { windowNav } from '@core/windowNav'

const MODULE_LOAD_MESSAGES = [
  'Failed to fetch dynamically imported module',
  'Importing a module script failed',
  'error loading dynamically imported module',
]

export function isChunkLoadError(error: unknown): boolean {
  if (!error || typeof error !== 'object') return false
  const { message, name } = error as { message?: unknown; name?: unknown }
  if (name === 'ChunkLoadError') return true
  return typeof message === 'string' && MODULE_LOAD_MESSAGES.some((text) => message.includes(text))
}

const RELOADED_PATHS_KEY = 'tolvaro_module_reloads'

/** Reloads the window unless it was already reloaded for this path in this session. */
export function reloadOncePerPath(path: string = window.location.pathname): boolean {
  try {
    const stored: unknown = JSON.parse(sessionStorage.getItem(RELOADED_PATHS_KEY) || '[]')
    const paths = Array.isArray(stored) ? stored.filter((p): p is string => typeof p === 'string') : []
    if (paths.includes(path)) return false
    sessionStorage.setItem(RELOADED_PATHS_KEY, JSON.stringify([...paths, path]))
  } catch {
    return false
  }
  windowNav.reload()
  return true
}

interface Props {
  children?: ReactNode
  fallback?: ReactNode
}

interface State {
  error: unknown
  mode: 'none' | 'updating' | 'failed'
}

export class ErrorBoundary extends Component<Props, State> {
  state: State = { error: null, mode: 'none' }

  static getDerivedStateFromError(error: unknown): State {
    return { error, mode: isChunkLoadError(error) ? 'updating' : 'failed' }
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    if (isChunkLoadError(error) && reloadOncePerPath()) return
    console.error('Uncaught error:', error, info.componentStack)
    if (this.state.mode !== 'failed') this.setState({ mode: 'failed' })
  }

  handleReset = () => {
    this.setState({ error: null, mode: 'none' })
    windowNav.reload()
  }

  render() {
    const { mode } = this.state
    if (mode === 'none') return this.props.children
    if (mode === 'updating') {
      return (
        <div className="fixed inset-0 flex items-center justify-center bg-background p-4">
          <div className="w-full max-w-md rounded-xl border bg-card p-8 text-center shadow-lg">
            <RefreshCw className="mx-auto mb-4 size-10 animate-spin text-blue-600" aria-hidden />
            <h2 className="mb-2 text-xl font-semibold text-foreground">Updating app…</h2>
            <p className="text-sm text-muted-foreground">A new version is available. The page is reloading automatically.</p>
          </div>
        </div>
      )
    }
    if (this.props.fallback !== undefined) return this.props.fallback
    return (
      <div className="flex min-h-[60vh] items-center justify-center p-4">
        <div className="w-full max-w-md rounded-xl border bg-card p-8 text-center shadow-lg">
          <AlertTriangle className="mx-auto mb-4 size-12 text-red-500" aria-hidden />
          <h2 className="mb-2 text-xl font-semibold text-foreground">Something went wrong</h2>
          <p className="mb-6 text-sm text-muted-foreground">
            An unexpected error occurred. Don&apos;t worry, your data is safe. You can try refreshing the page or
            returning home.
          </p>
          <div className="flex justify-center gap-3">
            <button
              type="button"
              onClick={this.handleReset}
              className="rounded-md bg-primary px-4 py-2 text-sm text-primary-foreground hover:opacity-90"
            >
              Refresh Page
            </button>
            <button
              type="button"
              onClick={() => windowNav.assign('/')}
              className="rounded-md border bg-background px-4 py-2 text-sm text-foreground hover:bg-accent"
            >
              Go Home
            </button>
          </div>
          <p className="mt-6 text-xs text-muted-foreground">If the problem persists, please contact technical support.</p>
        </div>
      </div>
    )
  }
}
