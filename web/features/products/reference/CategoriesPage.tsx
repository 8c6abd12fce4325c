// "/admin/categories": the product category tree with sub-categories.
import { useEffect, useMemo, useState } from 'react'
import { ChevronDown, ChevronRight, Folder, FolderOpen, Pencil, Plus, Trash2, X } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Textarea } from '@ui/textarea'
import {
  addSubCategory,
  createCategoryTree,
  deleteCategory,
  fetchCategories,
  selectCategories,
  updateCategory,
} from './categoriesSlice'
import {
  buildCategoryTree,
  categoryKey,
  hasSubcategories,
  parentOptions,
  visibleRows,
  type CategoryNode,
} from './categoryTree'
import { categoryChanges, createTreeArgs, type CategoryForm } from './forms'
import { PageFrame } from './PageFrame'
import { rejectionText, toastOutcome } from './requests'
import type { ProductCategory } from './types'

const ROOT = '__root'
const emptyForm: CategoryForm = { name: '', description: '', subNames: [''], parentId: '' }

export default function CategoriesPage() {
  const dispatch = useAppDispatch()
  const { items, loading, actionLoading } = useAppSelector(selectCategories)
  const [expanded, setExpanded] = useState<Set<string>>(() => new Set())
  const [addOpen, setAddOpen] = useState(false)
  const [form, setForm] = useState<CategoryForm>(emptyForm)
  const [subParent, setSubParent] = useState<ProductCategory | null>(null)
  const [subName, setSubName] = useState('')
  const [editing, setEditing] = useState<ProductCategory | null>(null)
  const [editForm, setEditForm] = useState<CategoryForm>(emptyForm)
  const [deleting, setDeleting] = useState<ProductCategory | null>(null)

  useEffect(() => {
    void dispatch(fetchCategories())
  }, [dispatch])

  const roots = useMemo(() => buildCategoryTree(items), [items])
  const rows = useMemo(() => visibleRows(roots, expanded), [roots, expanded])
  const reload = () => dispatch(fetchCategories())

  const toggle = (node: CategoryNode) =>
    setExpanded((prev) => {
      const next = new Set(prev)
      const k = categoryKey(node.id)
      if (next.has(k)) next.delete(k)
      else next.add(k)
      return next
    })

  const openAdd = () => {
    setForm({ ...emptyForm, subNames: [''] })
    setAddOpen(true)
  }

  const saveTree = async () => {
    if (!form.name.trim()) return
    const result = await dispatch(createCategoryTree(createTreeArgs(form)))
    if (createCategoryTree.fulfilled.match(result)) {
      const failed = result.payload.failedSubNames
      if (failed.length === 0) toast.success('Category added')
      else toast.error(`Category added, but these sub-categories could not be added: ${failed.join(', ')}`)
      setAddOpen(false)
      void reload()
    } else {
      toast.error(rejectionText(result.payload, 'Failed to add category'))
    }
  }

  const saveSub = async () => {
    if (!subParent || !subName.trim()) return
    const result = await dispatch(addSubCategory({ name: subName.trim(), parentId: subParent.id }))
    if (toastOutcome(result, 'Sub-category added', 'Failed to add sub-category')) {
      setSubParent(null)
      void reload()
    }
  }

  const openEdit = (category: ProductCategory) => {
    // A parent that is not in the list shows as a root, as in the tree.
    const parent = items.find((c) => category.parentId != null && categoryKey(c.id) === categoryKey(category.parentId))
    setEditForm({
      name: category.name,
      description: category.description ?? '',
      subNames: [],
      parentId: parent ? categoryKey(parent.id) : '',
    })
    setEditing(category)
  }

  const saveEdit = async () => {
    if (!editing || !editForm.name.trim()) return
    const result = await dispatch(updateCategory(categoryChanges(editing.id, editForm)))
    if (toastOutcome(result, 'Category updated', 'Failed to update category')) {
      setEditing(null)
      void reload()
    }
  }

  const confirmDelete = async () => {
    if (!deleting) return
    const result = await dispatch(deleteCategory(deleting.id))
    if (toastOutcome(result, 'Category deleted', 'Failed to delete category')) {
      setDeleting(null)
      void reload()
    }
  }

  const setSubNameAt = (index: number, value: string) =>
    setForm((f) => ({ ...f, subNames: f.subNames.map((n, i) => (i === index ? value : n)) }))
  const removeSubName = (index: number) =>
    setForm((f) => {
      const rest = f.subNames.filter((_, i) => i !== index)
      return { ...f, subNames: rest.length === 0 ? [''] : rest }
    })

  const rootCount = roots.length
  const editOptions = editing ? parentOptions(roots, editing.id) : []

  return (
    <PageFrame
      title="Categories"
      description={`Infinite nested category tree — ${items.length} total, ${rootCount} root`}
      addLabel="Add Category"
      onAdd={openAdd}
    >
      <div className="rounded-lg border border-border bg-card" role="tree" aria-label="Categories">
        {loading && items.length === 0 ? (
          Array.from({ length: 6 }, (_, i) => (
            <div key={i} data-slot="category-placeholder" className="flex items-center gap-3 border-b border-border px-4 py-3 last:border-0">
              <div className="size-4 animate-pulse rounded bg-muted" />
              <div className="h-4 animate-pulse rounded bg-muted" style={{ width: `${30 + ((i * 13) % 40)}%` }} />
            </div>
          ))
        ) : items.length === 0 ? (
          <p className="py-12 text-center text-sm text-muted-foreground">No categories yet. Add your first category.</p>
        ) : (
          rows.map((node) => {
            const open = expanded.has(categoryKey(node.id))
            const hasChildren = node.children.length > 0
            const FolderIcon = hasChildren ? FolderOpen : Folder
            return (
              <div
                key={categoryKey(node.id)}
                role="treeitem"
                aria-level={node.depth + 1}
                aria-expanded={hasChildren ? open : undefined}
                aria-label={node.name}
                className="group flex items-center gap-2 border-b border-border py-2 pr-3 last:border-0 hover:bg-muted/50"
                style={{ paddingLeft: 12 + node.depth * 24 }}
              >
                {hasChildren ? (
                  <button
                    type="button"
                    aria-label={open ? `Collapse ${node.name}` : `Expand ${node.name}`}
                    className="rounded p-0.5 text-muted-foreground hover:text-foreground"
                    onClick={() => toggle(node)}
                  >
                    {open ? <ChevronDown className="size-4" /> : <ChevronRight className="size-4" />}
                  </button>
                ) : (
                  <span className="inline-block w-5" />
                )}
                <FolderIcon className={hasChildren ? 'size-4 text-amber-500' : 'size-4 text-muted-foreground'} aria-hidden />
                <div className="min-w-0 flex-1">
                  <span className="font-medium text-foreground">{node.name}</span>
                  {node.description && <span className="ml-2 text-xs text-gray-500">{node.description}</span>}
                </div>
                <Badge variant="secondary" aria-label={`${node.children.length} sub-categories`}>
                  {node.children.length}
                </Badge>
                <div className="flex items-center gap-1 opacity-0 transition-opacity group-hover:opacity-100 focus-within:opacity-100">
                  <Button
                    variant="ghost"
                    size="icon"
                    title="Add subcategory"
                    aria-label={`Add subcategory to ${node.name}`}
                    onClick={() => {
                      setSubName('')
                      setSubParent(node)
                    }}
                  >
                    <Plus />
                  </Button>
                  <Button variant="ghost" size="icon" aria-label={`Edit ${node.name}`} onClick={() => openEdit(node)}>
                    <Pencil />
                  </Button>
                  <Button
                    variant="ghost"
                    size="icon"
                    className="text-red-600"
                    aria-label={`Delete ${node.name}`}
                    onClick={() => setDeleting(node)}
                  >
                    <Trash2 />
                  </Button>
                </div>
              </div>
            )
          })
        )}
      </div>

      <Dialog open={addOpen} onOpenChange={setAddOpen}>
        <DialogContent className="sm:max-w-lg">
          <DialogHeader>
            <DialogTitle>Add Category</DialogTitle>
          </DialogHeader>
          <div className="space-y-5">
            <section className="space-y-3">
              <h3 className="text-sm font-semibold">Main Category</h3>
              <div className="space-y-1.5">
                <Label htmlFor="category-name">Name *</Label>
                <Input
                  id="category-name"
                  placeholder="e.g. Electronics"
                  value={form.name}
                  onChange={(e) => setForm({ ...form, name: e.target.value })}
                />
              </div>
              <div className="space-y-1.5">
                <Label htmlFor="category-description">Description</Label>
                <Textarea
                  id="category-description"
                  rows={2}
                  placeholder="Optional description"
                  value={form.description}
                  onChange={(e) => setForm({ ...form, description: e.target.value })}
                />
              </div>
            </section>
            <section className="space-y-2">
              <h3 className="text-sm font-semibold">Sub-categories (optional)</h3>
              {form.subNames.map((sub, i) => (
                <div key={i} className="flex items-center gap-2">
                  <Input
                    aria-label={`Sub-category ${i + 1}`}
                    placeholder={`Sub-category ${i + 1}`}
                    value={sub}
                    onChange={(e) => setSubNameAt(i, e.target.value)}
                  />
                  <Button variant="ghost" size="icon" aria-label={`Remove sub-category ${i + 1}`} onClick={() => removeSubName(i)}>
                    <X />
                  </Button>
                </div>
              ))}
              <Button variant="outline" size="sm" onClick={() => setForm((f) => ({ ...f, subNames: [...f.subNames, ''] }))}>
                <Plus /> Add Sub-category
              </Button>
            </section>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setAddOpen(false)}>
              Cancel
            </Button>
            <Button disabled={!form.name.trim() || actionLoading} onClick={saveTree}>
              {actionLoading ? 'Saving…' : 'Add Category'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={subParent !== null} onOpenChange={(open) => !open && setSubParent(null)}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Add Sub-category</DialogTitle>
          </DialogHeader>
          <p className="text-sm text-muted-foreground">Under: {subParent?.name}</p>
          <div className="space-y-1.5">
            <Label htmlFor="sub-category-name">Name *</Label>
            <Input
              id="sub-category-name"
              placeholder="Sub-category name"
              value={subName}
              onChange={(e) => setSubName(e.target.value)}
            />
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setSubParent(null)}>
              Cancel
            </Button>
            <Button disabled={!subName.trim() || actionLoading} onClick={saveSub}>
              {actionLoading ? 'Saving…' : 'Add'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={editing !== null} onOpenChange={(open) => !open && setEditing(null)}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Edit Category</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="space-y-1.5">
              <Label htmlFor="edit-category-name">Name *</Label>
              <Input
                id="edit-category-name"
                value={editForm.name}
                onChange={(e) => setEditForm({ ...editForm, name: e.target.value })}
              />
            </div>
            <div className="space-y-1.5">
              <Label htmlFor="edit-category-description">Description</Label>
              <Textarea
                id="edit-category-description"
                rows={2}
                value={editForm.description}
                onChange={(e) => setEditForm({ ...editForm, description: e.target.value })}
              />
            </div>
            <div className="space-y-1.5">
              <Label htmlFor="edit-category-parent">Parent Category</Label>
              <Select
                value={editForm.parentId === '' ? ROOT : editForm.parentId}
                onValueChange={(value) => setEditForm({ ...editForm, parentId: value === ROOT ? '' : value })}
              >
                <SelectTrigger id="edit-category-parent" className="w-full">
                  <SelectValue />
                </SelectTrigger>
                <SelectContent>
                  <SelectItem value={ROOT}>None (root category)</SelectItem>
                  {editOptions.map((option) => (
                    <SelectItem key={option.id} value={option.id} className="whitespace-pre">
                      {option.label}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            </div>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setEditing(null)}>
              Cancel
            </Button>
            <Button disabled={!editForm.name.trim() || actionLoading} onClick={saveEdit}>
              {actionLoading ? 'Saving…' : 'Save Changes'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        onConfirm={confirmDelete}
        loading={actionLoading}
        title="Delete Category"
        description={
          deleting && hasSubcategories(items, deleting.id)
            ? `${deleting.name} has subcategories. Deleting it will unparent them. Continue?`
            : `Are you sure you want to delete ${deleting?.name ?? ''}? This action cannot be undone.`
        }
      />
    </PageFrame>
  )
}
