import { describe, expect, it } from 'vitest'
import { buildCategoryTree, flattenTree, hasSubcategories, parentOptions, visibleRows } from './categoryTree'
import type { ProductCategory } from './types'

// Server order: a child may come before its parent.
const list: ProductCategory[] = [
  { id: 'android', name: 'Android', parentId: 'phones' },
  { id: 'phones', name: 'Phones' },
  { id: 'pixel', name: 'Pixel', parentId: 'android' },
  { id: 'cases', name: 'Cases', parentId: 'gone' },
  { id: 'ios', name: 'iOS', parentId: 'phones' },
  { id: 'laptops', name: 'Laptops', parentId: null },
]

const shape = (nodes: ReturnType<typeof flattenTree>) => nodes.map((n) => `${n.depth}:${n.id}`)

describe('category tree', () => {
  it('hangs each category under a listed parent, depth-first in the list order', () => {
    const roots = buildCategoryTree(list)
    expect(roots.map((r) => r.id)).toEqual(['phones', 'cases', 'laptops'])
    expect(shape(flattenTree(roots))).toEqual(['0:phones', '1:android', '2:pixel', '1:ios', '0:cases', '0:laptops'])
  })

  it.each<[string, string[], string[]]>([
    ['all collapsed shows the roots', [], ['phones', 'cases', 'laptops']],
    ['an expanded root shows its children', ['phones'], ['phones', 'android', 'ios', 'cases', 'laptops']],
    ['an expanded child under a collapsed parent stays hidden', ['android'], ['phones', 'cases', 'laptops']],
    ['both expanded', ['phones', 'android'], ['phones', 'android', 'pixel', 'ios', 'cases', 'laptops']],
  ])('%s', (_, expanded, ids) => {
    expect(visibleRows(buildCategoryTree(list), new Set(expanded)).map((n) => n.id)).toEqual(ids)
  })

  it.each<[string, string | null, string[]]>([
    ['a root offers neither itself nor anything below it', 'phones', ['Cases', 'Laptops']],
    ['a middle node offers its parent and the other branches', 'android', ['Phones', '  ↳ iOS', 'Cases', 'Laptops']],
    ['a leaf offers all the others, indented by depth', 'pixel', ['Phones', '  ↳ Android', '  ↳ iOS', 'Cases', 'Laptops']],
  ])('%s', (_, edited, labels) => {
    expect(parentOptions(buildCategoryTree(list), edited).map((o) => o.label)).toEqual(labels)
  })

  it('indents two spaces per level below the root', () => {
    const labels = parentOptions(buildCategoryTree(list), 'laptops').map((o) => o.label)
    expect(labels).toContain('    ↳ Pixel')
  })

  it('shows categories that name each other as parents instead of losing them', () => {
    const loop: ProductCategory[] = [
      { id: 'a', name: 'A', parentId: 'b' },
      { id: 'b', name: 'B', parentId: 'a' },
      { id: 'c', name: 'C', parentId: 'c' },
    ]
    expect(shape(flattenTree(buildCategoryTree(loop)))).toEqual(['0:c', '0:a', '1:b'])
  })

  it.each<[string, boolean]>([
    ['phones', true],
    ['android', true],
    ['ios', false],
    ['gone', true],
  ])('%s has sub-categories: %s', (id, expected) => expect(hasSubcategories(list, id)).toBe(expected))

  it('matches ids given as numbers and as text', () => {
    const mixed: ProductCategory[] = [
      { id: 1, name: 'One' },
      { id: 2, name: 'Two', parentId: '1' },
    ]
    expect(shape(flattenTree(buildCategoryTree(mixed)))).toEqual(['0:1', '1:2'])
  })
})
