import { describe, expect, it } from 'vitest'
import { buildOrgTree, visibleIds, type OrgNode, type OrgTreeNode } from './orgTree'

const node = (id: string, reportsToId: string | null = null, fullName = id): OrgNode => ({ id, fullName, email: `${id}@x.test`, reportsToId })

/** The tree as "id(child,child)" text, roots joined by spaces. */
const shape = (tree: OrgTreeNode[]): string =>
  tree.map((t) => (t.children.length ? `${t.node.id}(${shape(t.children).split(' ').join(',')})` : t.node.id)).join(' ')

describe('buildOrgTree', () => {
  it.each([
    ['a plain chain', [node('a'), node('b', 'a'), node('c', 'b')], 'a(b(c))'],
    ['children and roots in answer order', [node('z'), node('m', 'z'), node('a'), node('b', 'z')], 'z(m,b) a'],
    ['a child listed before its manager', [node('c', 'a'), node('a')], 'a(c)'],
    ['an unknown manager makes a root', [node('a', 'ghost'), node('b', 'a')], 'a(b)'],
    ['two who report to each other are both roots', [node('a', 'b'), node('b', 'a')], 'a b'],
    ['a cycle of three leaves all three roots', [node('a', 'c'), node('b', 'a'), node('c', 'b')], 'a b c'],
    ['a node under a cycle is a root too', [node('a', 'b'), node('b', 'a'), node('x', 'a')], 'a b x'],
    ['reporting to oneself', [node('a', 'a')], 'a'],
  ])('%s', (_, nodes, expected) => {
    expect(shape(buildOrgTree(nodes))).toBe(expected)
  })

  it('keeps the other node named as manager even when both are roots', () => {
    const [a, b] = buildOrgTree([node('a', 'b'), node('b', 'a')])
    expect(a.node.reportsToId).toBe('b')
    expect(b.node.reportsToId).toBe('a')
  })
})

describe('visibleIds', () => {
  const nodes = [
    node('ceo', null, 'Alma Chief'),
    node('cto', 'ceo', 'Bo Tech'),
    node('cfo', 'ceo', 'Cy Money'),
    node('dev', 'cto', 'Dee Coder'),
    node('ops', 'cto', 'Eli Ops'),
  ]
  it.each([
    ['', null],
    ['   ', null],
    ['  coder ', ['ceo', 'cto', 'dev']],
    ['MONEY', ['ceo', 'cfo']],
    ['o', ['ceo', 'cto', 'cfo', 'dev', 'ops']],
    ['nobody', []],
  ])('%j', (search, expected) => {
    const got = visibleIds(nodes, search)
    expect(got === null ? null : [...got].sort()).toEqual(expected === null ? null : [...expected].sort())
  })

  it('stops on a cycle of managers', () => {
    expect([...visibleIds([node('a', 'b', 'Ann'), node('b', 'a', 'Ben')], 'ann')!].sort()).toEqual(['a', 'b'])
  })
})
