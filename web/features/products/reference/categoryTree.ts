// The category tree built from the flat list, and the rows and choices the pages show from it.
import type { ProductCategory, RecordId } from './types'

export interface CategoryNode extends ProductCategory {
  children: CategoryNode[]
  /** 0 at the roots. */
  depth: number
}

const key = (id: RecordId | null | undefined) => (id === null || id === undefined ? '' : String(id))

/**
 * Roots of the tree: a category whose parentId names a listed category hangs under it, every other one
 * is a root. Order within a level is the list's order.
 */
export function buildCategoryTree(list: ProductCategory[]): CategoryNode[] {
  const nodes = new Map<string, CategoryNode>()
  for (const category of list) nodes.set(key(category.id), { ...category, children: [], depth: 0 })
  const roots: CategoryNode[] = []
  for (const category of list) {
    const node = nodes.get(key(category.id))!
    const parent = nodes.get(key(category.parentId))
    if (parent && parent !== node) parent.children.push(node)
    else roots.push(node)
  }
  // Depths from the roots; a loop of categories naming each other (never made by this app) has no way in
  // from a root, so its first member is shown as a root.
  const reached = new Set<CategoryNode>()
  const place = (node: CategoryNode, depth: number) => {
    reached.add(node)
    node.depth = depth
    node.children = node.children.filter((child) => !reached.has(child))
    node.children.forEach((child) => place(child, depth + 1))
  }
  roots.forEach((root) => place(root, 0))
  for (const category of list) {
    const node = nodes.get(key(category.id))!
    if (reached.has(node)) continue
    const parent = nodes.get(key(category.parentId))
    if (parent) parent.children = parent.children.filter((child) => child !== node)
    roots.push(node)
    place(node, 0)
  }
  return roots
}

/** Every node, depth-first, each before its children. */
export function flattenTree(roots: CategoryNode[]): CategoryNode[] {
  const out: CategoryNode[] = []
  const walk = (node: CategoryNode) => {
    out.push(node)
    node.children.forEach(walk)
  }
  roots.forEach(walk)
  return out
}

/** Rows on screen: the roots, and the children of expanded nodes that are themselves on screen. */
export function visibleRows(roots: CategoryNode[], expanded: ReadonlySet<string>): CategoryNode[] {
  const out: CategoryNode[] = []
  const walk = (node: CategoryNode) => {
    out.push(node)
    if (expanded.has(key(node.id))) node.children.forEach(walk)
  }
  roots.forEach(walk)
  return out
}

export function categoryKey(id: RecordId): string {
  return key(id)
}

/** The ids of a node's children, their children and so on. */
export function descendantKeys(node: CategoryNode): Set<string> {
  const out = new Set<string>()
  const walk = (n: CategoryNode) =>
    n.children.forEach((child) => {
      out.add(key(child.id))
      walk(child)
    })
  walk(node)
  return out
}

export interface ParentOption {
  id: string
  label: string
}

/**
 * Parents the edited category may move under: every category except itself and everything below it,
 * indented two spaces per level, with "↳ " below the root level.
 */
export function parentOptions(roots: CategoryNode[], editedId: RecordId | null): ParentOption[] {
  const flat = flattenTree(roots)
  const edited = editedId === null ? undefined : flat.find((node) => key(node.id) === key(editedId))
  const excluded = edited ? descendantKeys(edited) : new Set<string>()
  if (edited) excluded.add(key(edited.id))
  return flat
    .filter((node) => !excluded.has(key(node.id)))
    .map((node) => ({
      id: key(node.id),
      label: '  '.repeat(node.depth) + (node.depth > 0 ? '↳ ' : '') + node.name,
    }))
}

/** True when some category names this one as its parent. */
export function hasSubcategories(list: ProductCategory[], id: RecordId): boolean {
  return list.some((category) => key(category.parentId) === key(id) && key(category.id) !== key(id))
}
