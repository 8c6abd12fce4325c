// A page's list, fetched again whenever its keys change or it is reloaded.
import * as React from 'react'
import type { Answer } from './medicalApi'

/**
 * The list `load` answers, fetched on mount, whenever `keys` change and on `reload()`. A failed fetch
 * empties the list; an answer that arrives after a newer fetch started is dropped.
 */
export function useListing<T>(load: () => Promise<Answer<T[]>>, keys: React.DependencyList) {
  const [list, setList] = React.useState<T[]>([])
  const [loading, setLoading] = React.useState(true)
  const [reloads, setReloads] = React.useState(0)
  React.useEffect(() => {
    let live = true
    setLoading(true)
    void load().then((r) => {
      if (!live) return
      setLoading(false)
      setList(r.ok ? (r.data ?? []) : [])
    })
    return () => {
      live = false
    }
    // `load` is a fresh closure each render; the keys say when it asks for something else
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [...keys, reloads])
  const reload = React.useCallback(() => setReloads((n) => n + 1), [])
  return { list, setList, loading, reload }
}
