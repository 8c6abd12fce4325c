// The reporting tree of the organisation chart and its search.

export interface OrgNode {
  id: string
  fullName: string
  email: string
  employeeId?: string | null
  designation?: string | null
  department?: { name: string } | null
  reportsToId?: string | null
  joiningDate?: string | null
}

export interface OrgTreeNode {
  node: OrgNode
  children: OrgTreeNode[]
}

/**
 * A node hangs under its reportsToId when that id is among the nodes and the walk up from it never comes
 * back to the node or to an id already seen on the walk; otherwise it is a root. Roots and children keep
 * the order of the answer.
 */
export function buildOrgTree(nodes: OrgNode[]): OrgTreeNode[] {
  const byId = new Map(nodes.map((n) => [n.id, n]))
  const parentOf = (n: OrgNode): string | null => {
    const manager = n.reportsToId
    if (!manager || !byId.has(manager)) return null
    const seen = new Set<string>([n.id])
    let at: string | null | undefined = manager
    while (at && byId.has(at)) {
      if (seen.has(at)) return null
      seen.add(at)
      at = byId.get(at)!.reportsToId
    }
    return manager
  }
  const made = new Map(nodes.map((n) => [n.id, { node: n, children: [] as OrgTreeNode[] }]))
  const roots: OrgTreeNode[] = []
  for (const n of nodes) {
    const parent = parentOf(n)
    const entry = made.get(n.id)!
    if (parent) made.get(parent)!.children.push(entry)
    else roots.push(entry)
  }
  return roots
}

/**
 * The ids to show at full strength for a search: every node whose fullName holds the trimmed text
 * (ignoring case) and its managers up the chain. null when the search is empty (nothing is dimmed).
 */
export function visibleIds(nodes: OrgNode[], search: string): Set<string> | null {
  const text = search.trim().toLowerCase()
  if (!text) return null
  const byId = new Map(nodes.map((n) => [n.id, n]))
  const visible = new Set<string>()
  for (const n of nodes) {
    if (!n.fullName.toLowerCase().includes(text)) continue
    let at: OrgNode | undefined = n
    while (at && !visible.has(at.id)) {
      visible.add(at.id)
      at = at.reportsToId ? byId.get(at.reportsToId) : undefined
    }
  }
  return visible
}
