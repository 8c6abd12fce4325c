// The product quick search of both lounges' session dialogs: 300 ms after the last change, only for
// non-blank text; an answer that arrives after a newer text was typed is dropped; failures find nothing.
import * as React from 'react'
import { apiFetch } from '@core/api'

const SEARCH_DELAY = 300

export interface ProductHit {
  id: string
  name: string
  price: number | string
}

export function productsOf(body: unknown): ProductHit[] {
  const data = (body as { data?: unknown } | null)?.data
  const items = (data as { items?: unknown } | null | undefined)?.items
  if (Array.isArray(items)) return items as ProductHit[]
  return Array.isArray(data) ? (data as ProductHit[]) : []
}

export function useProductSearch(text: string) {
  const [results, setResults] = React.useState<ProductHit[]>([])
  const latest = React.useRef(0)
  React.useEffect(() => {
    const query = text.trim()
    const id = ++latest.current
    if (!query) {
      setResults([])
      return
    }
    const timer = setTimeout(async () => {
      try {
        const res = await apiFetch(`/admin/products?search=${encodeURIComponent(query)}&limit=8`)
        const found = res.ok ? productsOf(await res.json()) : []
        if (id === latest.current) setResults(found)
      } catch {
        if (id === latest.current) setResults([])
      }
    }, SEARCH_DELAY)
    return () => clearTimeout(timer)
  }, [text])
  return results
}
