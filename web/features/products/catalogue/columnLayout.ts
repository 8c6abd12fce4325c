// The managed columns of the products table and their saved layout (local storage
// "products-table-columns", JSON {order, hidden}).

export const productColumns = [
  { id: 'id', label: 'ID' },
  { id: 'product', label: 'Image & Name' },
  { id: 'sku', label: 'SKU' },
  { id: 'category', label: 'Category' },
  { id: 'price', label: 'Price' },
  { id: 'cost', label: 'Cost' },
  { id: 'stock', label: 'Stock' },
  { id: 'supplier', label: 'Supplier' },
  { id: 'status', label: 'Status' },
] as const

export type ProductColumnId = (typeof productColumns)[number]['id']

export interface ColumnLayout {
  order: ProductColumnId[]
  hidden: ProductColumnId[]
}

export const columnLayoutKey = 'products-table-columns'

const knownIds: readonly string[] = productColumns.map((column) => column.id)

function isKnown(id: unknown): id is ProductColumnId {
  return typeof id === 'string' && knownIds.includes(id)
}

export function defaultColumnLayout(): ColumnLayout {
  return { order: productColumns.map((column) => column.id), hidden: [] }
}

/**
 * A stored layout made sound: known ids in their saved order (each once), missing columns appended at the
 * end, unknown hidden ids dropped. Anything unreadable gives the default layout.
 */
export function normalizeLayout(raw: unknown): ColumnLayout {
  if (!raw || typeof raw !== 'object') return defaultColumnLayout()
  const { order, hidden } = raw as { order?: unknown; hidden?: unknown }
  if (!Array.isArray(order)) return defaultColumnLayout()
  const kept: ProductColumnId[] = []
  for (const id of order) if (isKnown(id) && !kept.includes(id)) kept.push(id)
  for (const id of knownIds) if (!kept.includes(id as ProductColumnId)) kept.push(id as ProductColumnId)
  const hiddenIds = Array.isArray(hidden) ? hidden.filter(isKnown) : []
  return { order: kept, hidden: Array.from(new Set(hiddenIds)) }
}

export function loadColumnLayout(storage: Pick<Storage, 'getItem'> = localStorage): ColumnLayout {
  try {
    const text = storage.getItem(columnLayoutKey)
    return text ? normalizeLayout(JSON.parse(text)) : defaultColumnLayout()
  } catch {
    return defaultColumnLayout()
  }
}

export function saveColumnLayout(layout: ColumnLayout, storage: Pick<Storage, 'setItem'> = localStorage): void {
  try {
    storage.setItem(columnLayoutKey, JSON.stringify({ order: layout.order, hidden: layout.hidden }))
  } catch {
    // Storage full or refused: the layout applies until the page is left.
  }
}

/** The columns shown, in the layout's order. */
export function visibleColumnIds(layout: ColumnLayout): ProductColumnId[] {
  return layout.order.filter((id) => !layout.hidden.includes(id))
}

/** The order with the column at `from` moved to `to`. */
export function moveColumn(order: ProductColumnId[], from: number, to: number): ProductColumnId[] {
  if (from === to || from < 0 || to < 0 || from >= order.length || to >= order.length) return order
  const next = [...order]
  const [moved] = next.splice(from, 1)
  next.splice(to, 0, moved)
  return next
}

export function columnLabel(id: ProductColumnId): string {
  return productColumns.find((column) => column.id === id)?.label ?? id
}
